#pragma once
// Sprite sheets of the command line: every picture of an indexed STI file, or
// those of a list, in one sheet (sti/spritesheet.h). The JSON of a sheet of
// every picture also carries, under meta.varnelo, the manifest that an
// export writes, so that the sheet builds the file again; that of some
// pictures does not, as it could build only another file.

#include "sti/spritesheet.h"

#include <QString>

namespace Cli {

struct Batch;
struct Source;
class PictureList;

using SheetLayout = SpriteSheet::Layout;

// Writes the sheet of source (of the pictures chosen when not null) to
// pngPath and its JSON beside it (the same name ending in .json); false with
// a reason in error.
bool writeSheet(const Source &source, const QString &pngPath, SheetLayout layout,
                const PictureList *chosen, QString &error);

// Whether path names a sheet's JSON file rather than an export's folder.
bool isSheetJson(const QString &path);

// Builds the STI file of a sheet from its JSON (and the PNG it names, beside
// it) and writes it to outPath: byte for byte the file the sheet was made of
// when nothing was changed and its streams were in the form Varnelo writes.
bool importSheet(const QString &jsonPath, const QString &outPath, QString &error,
                 const Batch &batch);

} // namespace Cli
