#pragma once
// The header and entry table of a library, read and checked without touching
// the entries' data. Records are parsed on demand from the table as read, so
// opening a library of many entries costs little more than reading its table.

#include "libraryformat.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>

class QIODevice;

namespace Slf {

class LibraryIndex
{
public:
    // Reads the header and table from device, which holds the whole library.
    // False with a reason naming libraryName when the library is cut short, its
    // counts or table do not fit, an entry points outside the file or a string
    // has no terminating NUL. Nothing is allocated beyond the table's size,
    // which is checked against the device's size first.
    bool read(QIODevice &device, const QString &libraryName, QString &error);
    // The same over the whole library in memory (a mapped file), without
    // copying: the index refers to file's bytes, which must outlive it.
    bool read(QByteArrayView file, const QString &libraryName, QString &error);

    const LibraryHeader &header() const { return m_header; }
    const QByteArray &headerBytes() const { return m_headerBytes; }
    int count() const { return m_count; }
    // Where the table starts; the entries' data lies between the header and it.
    qint64 tableOffset() const { return m_tableOffset; }

    EntryRecord entry(int index) const { return parseRecord(recordBytes(index)); }
    QByteArray recordBytes(int index) const;
    QString path(int index) const;
    std::uint32_t length(int index) const;
    // Old and deleted entries are kept as they are and never offered for editing.
    bool isCurrent(int index) const;
    // The current entry whose path equals path without regard to case ('\' or
    // '/' between folders); -1 when there is none (the first of several).
    // The first call builds a hash of the paths, so that finding each entry
    // of a large library in turn costs no search through it; safe to call
    // from several threads.
    int find(const QString &path) const;
    // Whether the current table lists paths in ascending order without regard
    // to case, so that an added entry keeps it sorted.
    bool isSorted() const;

    // Paths are bytes in the file; characters beyond Latin-1 have no place in them.
    static QString decodePath(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

private:
    static bool checkHeader(const QByteArray &headerBytes, qint64 size, const QString &libraryName,
                            qint64 &tableOffset, QString &error);
    bool adopt(const QByteArray &headerBytes, const QByteArray &table, qint64 tableOffset,
               const QString &libraryName, QString &error);

    // The current entries by their path as find() compares it, built on
    // first use and shared by copies of the index (the table never changes).
    struct Lookup
    {
        std::once_flag built;
        QHash<QString, int> entries;
    };
    static QString lookupKey(const QString &path);

    LibraryHeader m_header;
    QByteArray m_headerBytes;
    QByteArray m_table;
    qint64 m_tableOffset = 0;
    int m_count = 0;
    std::shared_ptr<Lookup> m_lookup = std::make_shared<Lookup>();
};

// The path with '/' between folders, as entry paths are compared and shown
// in lists next to platform paths.
QString normalisedEntryPath(const QString &path);

} // namespace Slf
