#pragma once
// What info and export say about damaged pictures, in one place so that both
// say it alike ("picture 3: the data ends in row 7 of 10").

#include "sti/damage.h"

#include <QString>
#include <QStringList>

class StiOutline;

namespace Cli {

// What is wrong with a picture of width x height, without its number.
QString damageText(const StiDamage::Picture &damage, int width, int height);

// The message of animation records that overlapped the pixel data.
QString overlappingRecordsText();

// Every damage of document as "picture N: ..." lines, the records first.
QStringList damageLines(const Sti &document);
QStringList damageLines(const StiOutline &outline);

} // namespace Cli
