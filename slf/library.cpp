/*
 * Holds one library file open, mapped into memory when the platform allows, and serves its
 * entries' bytes through the index that open builds over the same bytes. Every edit follows one
 * path: checkEditable refuses bad or non-current indices, plan gathers every entry's record and
 * data as they stand, the edit alters that list, and rewrite writes a whole new file through
 * writeLibrary and reopens it. m_error is shared by all steps and holds the last failure. The
 * mapping, the index and every slice read from them end together in close.
 */
#include "library.h"
#include "entryreference.h"

#include <QBuffer>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace Slf {

bool Library::open(const QString &fileName)
{
    // Drops any previous mapping and index first, so a failed open leaves the object closed rather
    // than half holding the old file.
    close();
    // Only regular files: opening a pipe or a device may wait for ever.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        m_error = QStringLiteral("%1: not a regular file").arg(fileName);
        return false;
    }
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: cannot open (%2)").arg(fileName, m_file.errorString());
        return false;
    }
    // Over the mapping the index and the entries are the file's own bytes;
    // without one (an empty file, or a platform that refuses) they are read.
    if (m_file.size() > 0)
        m_map = m_file.map(0, m_file.size());
    // Either read leaves m_index referring to the mapped bytes or to copies read from m_file; on
    // failure close() resets it, so isOpen() then reports false.
    const bool read = m_map ? m_index.read(QByteArrayView(m_map, m_file.size()), fileName, m_error)
                            : m_index.read(m_file, fileName, m_error);
    if (!read)
        close();
    return read;
}

void Library::close()
{
    // The index is dropped before the unmap because, over a mapping, its header and table bytes
    // point into it.
    m_index = LibraryIndex();
    if (m_map)
        m_file.unmap(const_cast<uchar *>(m_map));
    m_map = nullptr;
    m_file.close();
}

bool Library::read(int index, QByteArray &bytes) const
{
    // entry() parses the record, whose offset and length were checked at open to lie between the
    // header and the table.
    const EntryRecord record = m_index.entry(index);
    // Without a mapping (a platform that refuses) entries are read instead.
    if (m_map) {
        bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(m_map) + record.offset,
                                        qsizetype(record.length));
        return true;
    }
    // m_file is mutable so this const method can seek and read it; a short read counts as a
    // failure.
    if (!m_file.seek(record.offset) ||
        (bytes = m_file.read(record.length)).size() != qsizetype(record.length)) {
        m_error = QStringLiteral("%1: cannot read %2 (%3)")
                      .arg(fileName(), m_index.path(index), m_file.errorString());
        return false;
    }
    return true;
}

void Library::willReadAll() const
{
#if defined(MADV_POPULATE_READ)
    // Only a hint: an older system without it reads the pages as they come.
    if (m_map)
        madvise(const_cast<uchar *>(m_map), std::size_t(m_file.size()), MADV_POPULATE_READ);
#endif
}

std::unique_ptr<QIODevice> Library::device(int index) const
{
    QByteArray bytes;
    if (!read(index, bytes))
        return nullptr;
    // setData takes the QByteArray as it is, so over a mapping the buffer still shares the mapped
    // bytes and must not outlive the library.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

bool Library::checkEditable(int index)
{
    // count() is zero on a closed library, so every index is refused there.
    if (index < 0 || index >= count()) {
        m_error = QStringLiteral("%1: no entry %2").arg(fileName()).arg(index);
        return false;
    }
    // The state byte decides: a record with any state other than CurrentState fails here, even
    // when its path is unique.
    if (!m_index.isCurrent(index)) {
        m_error = QStringLiteral("%1: %2 is an old or deleted entry and stays as it is")
                      .arg(fileName(), m_index.path(index));
        return false;
    }
    return true;
}

bool Library::plan(std::vector<PlannedEntry> &entries) const
{
    entries.clear();
    // One slot more than count() so that add() can insert its entry without reallocating.
    entries.reserve(std::size_t(count()) + 1);
    for (int i = 0; i < count(); ++i) {
        // Each record keeps its original 280 bytes as the template, so its fields and unused bytes
        // survive; offset and length are recomputed when the file is laid out.
        PlannedEntry e{m_index.recordBytes(i), {}};
        if (!read(i, e.data))
            return false;
        entries.push_back(std::move(e));
    }
    return true;
}

bool Library::rewrite(const QByteArray &headerBytes, const std::vector<PlannedEntry> &entries)
{
    const QString name = fileName();
    QString error;
#ifdef Q_OS_WIN
    // Windows replaces no file that is open or mapped: the header and the
    // entries leave the mapping and the index for memory, and the library is
    // closed while the new file takes its place. A failed write leaves the
    // old file, which is opened again.
    const QByteArray header(headerBytes.constData(), headerBytes.size());
    std::vector<PlannedEntry> owned = entries;
    for (PlannedEntry &entry : owned) {
        entry.record.detach();
        entry.data.detach();
    }
    close();
    const bool written = writeLibrary(name, header, owned, error);
    // When the write failed, open()'s own error is overwritten below by the write's reason.
    const bool reopened = open(name);
    if (!written)
        m_error = error;
    return written && reopened;
#else
    // Here the entries still share the mapping while writeLibrary reads them; once the new file
    // holds the name, open() maps it in place of the old one.
    if (!writeLibrary(name, headerBytes, entries, error)) {
        m_error = error;
        return false;
    }
    // A failed reopen leaves m_error from open() and the object closed, although the new file is
    // already written.
    return open(name);
#endif
}

bool Library::replace(int index, const QByteArray &bytes)
{
    std::vector<PlannedEntry> entries;
    if (!checkEditable(index) || !plan(entries))
        return false;
    EntryRecord record = m_index.entry(index);
    // Only the time and the data change: serialiseRecord writes the parsed fields back over the
    // original record bytes, so path, state and reserved bytes stay byte for byte.
    record.time = fileTimeNow();
    entries[std::size_t(index)] = {serialiseRecord(record, m_index.recordBytes(index)), bytes};
    return rewrite(m_index.headerBytes(), entries);
}

bool Library::add(const QString &path, const QByteArray &bytes)
{
    // Stored paths use '\' between folders; for example "maps/a.dat" becomes "maps\a.dat".
    const QString stored = QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QByteArray encoded = stored.toLatin1();
    // Round-tripping through Latin-1 catches characters that toLatin1 would replace, and the size
    // must leave room for the NUL in the 256-byte field, so 255 bytes is the most.
    if (stored.isEmpty() || QString::fromLatin1(encoded) != stored ||
        encoded.size() >= StringSize || encoded.contains('\0')) {
        m_error = QStringLiteral("%1: %2 cannot be an entry path (empty, longer than %3 bytes or "
                                 "characters beyond Latin-1)")
                      .arg(fileName(), path)
                      .arg(StringSize - 1);
        return false;
    }
    // find() looks only at current entries and folds case, so "A.DAT" collides with "a.dat", while
    // an old or deleted entry of the same path does not block the add.
    if (m_index.find(stored) >= 0) {
        m_error = QStringLiteral("%1: already holds %2").arg(fileName(), path);
        return false;
    }
    std::vector<PlannedEntry> entries;
    if (!plan(entries))
        return false;
    int position = count();
    // The new entry goes before the first current path not less than it, and non-current records
    // are stepped over on the way; with current "a" and "c" and a new "b", position stops at 1.
    if (m_index.isSorted()) {
        position = 0;
        while (position < count() &&
               (!m_index.isCurrent(position) ||
                m_index.path(position).compare(stored, Qt::CaseInsensitive) < 0))
            ++position;
    }
    // A default record is current, with zero offset and length; layOut fills in both.
    EntryRecord record;
    record.path = encoded;
    record.time = fileTimeNow();
    entries.insert(entries.begin() + position, PlannedEntry{serialiseRecord(record), bytes});

    LibraryHeader header = m_index.header();
    // The flag is only ever set here; replace and remove pass the header bytes unchanged.
    if (stored.contains(QLatin1Char('\\')))
        header.containsSubdirectories = 1;
    return rewrite(serialiseHeader(header, m_index.headerBytes()), entries);
}

bool Library::remove(int index)
{
    std::vector<PlannedEntry> entries;
    if (!checkEditable(index) || !plan(entries))
        return false;
    // The record goes with its data, and layOut then renumbers the offsets and counts, so no gap
    // is left in the file.
    entries.erase(entries.begin() + index);
    return rewrite(m_index.headerBytes(), entries);
}

ReferencedEntry readReferencedEntry(const QString &reference)
{
    ReferencedEntry result;
    // When the reference does not split, both paths stay empty, and open() of the empty name fails
    // with its own reason.
    splitEntryReference(reference, result.libraryPath, result.entryPath);
    Library library;
    if (!library.open(result.libraryPath)) {
        result.error = library.errorString();
        return result;
    }
    // find() is case-insensitive and accepts '/' or '\', so the path stored below is the library's
    // own spelling.
    const int index = library.index().find(result.entryPath);
    if (index < 0) {
        // error stays empty for a missing entry; the outcome alone tells it apart from a library
        // failure.
        result.outcome = ReferencedEntry::NoSuchEntry;
        return result;
    }
    if (!library.read(index, result.bytes)) {
        result.error = library.errorString();
        return result;
    }
    result.bytes.detach(); // the slice shares the mapping, which ends with library
    result.entryPath = library.index().path(index);
    result.outcome = ReferencedEntry::Read;
    return result;
}

} // namespace Slf
