#pragma once
// An SLF library opened for reading and editing: its index, each entry's
// bytes over the memory-mapped file, and rewrites with one entry replaced,
// added or removed. A rewrite replaces the file atomically and reopens it;
// when it fails, the file and this object stay as they were.

#include "libraryindex.h"
#include "librarywriter.h"

#include <QFile>
#include <memory>

namespace Slf {

class Library
{
public:
    Library() = default;
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool open(const QString &fileName);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }
    // The reason of the last failure, naming the library.
    QString errorString() const { return m_error; }

    const LibraryIndex &index() const { return m_index; }
    int count() const { return m_index.count(); }

    // The bytes of entry index. Over the mapped file they share its memory
    // and stay valid until the library is closed, reopened or rewritten.
    bool read(int index, QByteArray &bytes) const;
    // Tells the system that most entries will be read in order, so that the
    // mapping is filled in large steps rather than a page fault at a time.
    void willReadAll() const;
    // The same bytes as a read-only device; null when they cannot be read.
    std::unique_ptr<QIODevice> device(int index) const;

    // Each keeps every other entry's bytes, order and fields, and refuses old
    // or deleted entries. The edited or added entry gets the current time.
    bool replace(int index, const QByteArray &bytes);
    // Adds path ('\' between folders, Latin-1) as a current entry: in order
    // when the table is sorted, at the end otherwise. Refused when a current
    // entry of that path exists.
    bool add(const QString &path, const QByteArray &bytes);
    bool remove(int index);

private:
    bool checkEditable(int index);
    // Every entry as it stands, its data shared with the mapped file.
    bool plan(std::vector<PlannedEntry> &entries) const;
    bool rewrite(const QByteArray &headerBytes, const std::vector<PlannedEntry> &entries);

    mutable QFile m_file;
    const uchar *m_map = nullptr;
    LibraryIndex m_index;
    mutable QString m_error;
};

// The entry an entry reference ("LIB.slf:ENTRY") names, its bytes copied out
// of the library, which is closed again.
struct ReferencedEntry
{
    enum Outcome
    {
        Read,
        LibraryFailed,
        NoSuchEntry
    };
    Outcome outcome = LibraryFailed;
    QByteArray bytes;
    QString libraryPath;
    // The library's own spelling of the entry's path once found, else as asked.
    QString entryPath;
    // The library's reason, naming it, when it could not be read.
    QString error;
};
ReferencedEntry readReferencedEntry(const QString &reference);

} // namespace Slf
