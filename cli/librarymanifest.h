#pragma once
// library.json of an extracted library: the header's fields and, in table
// order, each entry's fields and the file holding its data, so that packing
// the folder again gives the library back byte for byte.

#include "slf/libraryformat.h"

#include <QString>
#include <vector>

namespace Cli {

inline constexpr char LibraryManifestName[] = "library.json";

struct LibraryManifestEntry
{
    Slf::EntryRecord record; // offset and length unused: pack lays the data out
    QByteArray unused;       // the record's bytes outside its fields; empty when all zero
    QString file;            // relative to the manifest's folder, '/' between folders
};

struct LibraryManifest
{
    Slf::LibraryHeader header; // counts unused: pack counts the entries
    QByteArray unused;
    std::vector<LibraryManifestEntry> entries;
};

QByteArray libraryManifestToJson(const LibraryManifest &manifest);
// On failure returns false with a message naming the field at fault.
bool libraryManifestFromJson(const QByteArray &json, LibraryManifest &manifest, QString &error);

// A FILETIME as UTC date and time to the 100 ns ("2005-09-30T14:06:16.0000000Z"),
// or as its decimal tick count beyond the years 1601-9999; parsing takes both.
QString fileTimeText(std::uint64_t ticks);
bool parseFileTime(const QString &text, std::uint64_t &ticks);

} // namespace Cli
