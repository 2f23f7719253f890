#pragma once
// The STI files a command reads: files on disk, single library entries
// ("LIB.slf:ENTRY") and whole libraries. A library is opened and its index
// read once for all of its entries, whatever their number.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Sti;
class StiOutline;

namespace Slf {
class Library;
}

namespace Cli {

struct Source
{
    // As messages name it: the path, or LIB.slf:ENTRY.
    QString name;
    // What results are named after: the file's or the entry's base name, as
    // it is (it may need a safe form before it names a file).
    QString baseName;
    // A library entry's bytes, viewing the mapped library that library keeps
    // open; empty for a file on disk.
    QByteArray bytes;
    std::shared_ptr<const Slf::Library> library;
    bool isEntry = false;
};

// A file or a LIB.slf:ENTRY reference as given, read when loaded.
Source sourceFor(const QString &operand);

// Every operand as sources: a library stands for each of its current STI
// entries, LIB.slf:ENTRY for that entry, anything else for a file. Libraries
// and entries that cannot be read are added to failures.
std::vector<Source> expandSources(const QStringList &operands, QStringList &failures);

// Opens and reads the source's STI file; false with a reason when it cannot.
bool loadSti(const Source &source, Sti &document, QString &error);

// Reads the source's STI file as an outline (what info shows), refusing what
// loadSti refuses with the same reasons.
bool loadOutline(const Source &source, StiOutline &outline, QString &error);

} // namespace Cli
