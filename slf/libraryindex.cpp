/*
 * Validates a library's header and entry table and answers per-entry questions directly from the
 * raw table bytes. Both read overloads clear the index, take the 532 header bytes, and let
 * checkHeader derive where the table starts from the entry count and the file size. They then hand
 * the table to adopt, which checks every record before storing anything, so a failure leaves an
 * empty index. Afterwards the accessors find each record at index × 280 in m_table, and find
 * builds a case-folded hash once, shared by all copies.
 */
#include "libraryindex.h"

#include <QIODevice>
#include <QtEndian>

namespace Slf {

namespace {

// The same offsets as RecordPathAt's neighbours in libraryformat.cpp, read here directly from the
// table without parsing a whole record.
constexpr int RecordOffsetAt = 256;
constexpr int RecordLengthAt = 260;
constexpr int RecordStateAt = 264;

bool fail(QString &error, const QString &libraryName, const QString &reason)
{
    // Every message starts with the library's name, for example "x.slf: cut short: …".
    error = QStringLiteral("%1: %2").arg(libraryName, reason);
    return false;
}

} // namespace

QString normalisedEntryPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

bool LibraryIndex::read(QIODevice &device, const QString &libraryName, QString &error)
{
    *this = LibraryIndex();
    // The whole size is taken first, because the table is found by counting back from the end.
    const qint64 size = device.size();
    QByteArray headerBytes;
    // A device shorter than the header skips this read, and checkHeader turns the empty bytes into
    // the "cut short" failure.
    if (size >= HeaderSize) {
        if (!device.seek(0) || (headerBytes = device.read(HeaderSize)).size() != HeaderSize)
            return fail(error, libraryName,
                        QStringLiteral("cannot read the header (%1)").arg(device.errorString()));
    }
    qint64 tableOffset = 0;
    if (!checkHeader(headerBytes, size, libraryName, tableOffset, error))
        return false;
    QByteArray table;
    // With no entries tableOffset equals size, and nothing is read.
    if (tableOffset < size) {
        if (!device.seek(tableOffset) ||
            (table = device.read(size - tableOffset)).size() != size - tableOffset)
            return fail(
                error, libraryName,
                QStringLiteral("cannot read the entry table (%1)").arg(device.errorString()));
    }
    return adopt(headerBytes, table, tableOffset, libraryName, error);
}

bool LibraryIndex::read(QByteArrayView file, const QString &libraryName, QString &error)
{
    *this = LibraryIndex();
    const qint64 size = file.size();
    // Both slices refer to the view's bytes without copying, so the index lives only as long as
    // the mapping.
    const QByteArray headerBytes =
        size >= HeaderSize ? QByteArray::fromRawData(file.data(), HeaderSize) : QByteArray();
    qint64 tableOffset = 0;
    if (!checkHeader(headerBytes, size, libraryName, tableOffset, error))
        return false;
    return adopt(headerBytes,
                 QByteArray::fromRawData(file.data() + tableOffset, size - tableOffset),
                 tableOffset, libraryName, error);
}

bool LibraryIndex::checkHeader(const QByteArray &headerBytes, qint64 size,
                               const QString &libraryName, qint64 &tableOffset, QString &error)
{
    // Checked before any string test, because the header bytes are empty when the file is short.
    if (size < HeaderSize)
        return fail(error, libraryName,
                    QStringLiteral("cut short: %1 bytes, the library header alone takes %2")
                        .arg(size)
                        .arg(HeaderSize));
    // The NUL check comes before parseHeader, so its string reads stay inside the 256-byte fields.
    if (stringLength(headerBytes.constData()) < 0 ||
        stringLength(headerBytes.constData() + StringSize) < 0)
        return fail(error, libraryName,
                    QStringLiteral("the library name or path has no terminating NUL"));
    const LibraryHeader header = parseHeader(headerBytes);
    if (header.entryCount < 0 || header.currentCount < 0)
        return fail(error, libraryName,
                    QStringLiteral("negative number of entries (%1, %2 of them current)")
                        .arg(header.entryCount)
                        .arg(header.currentCount));
    if (header.currentCount > header.entryCount)
        return fail(error, libraryName,
                    QStringLiteral("%1 current entries out of only %2")
                        .arg(header.currentCount)
                        .arg(header.entryCount));
    // qint64 keeps the product of a count up to 2^31 − 1 and 280 from overflowing.
    const qint64 tableSize = qint64(header.entryCount) * RecordSize;
    // A 10000-byte file leaves 9468 bytes after the header, enough for 33 records; a count of 34
    // (9520 bytes) fails here.
    if (tableSize > size - HeaderSize)
        return fail(error, libraryName,
                    QStringLiteral("the table of %1 entries (%2 bytes) does not fit in the file "
                                   "of %3 bytes after the %4-byte header: cut short or a wrong "
                                   "count")
                        .arg(header.entryCount)
                        .arg(tableSize)
                        .arg(size)
                        .arg(HeaderSize));
    // The table fills the file's last bytes, so its start follows from the count alone; 10000
    // bytes and 3 entries give 9160.
    tableOffset = size - tableSize;
    return true;
}

bool LibraryIndex::adopt(const QByteArray &headerBytes, const QByteArray &table, qint64 tableOffset,
                         const QString &libraryName, QString &error)
{
    const LibraryHeader header = parseHeader(headerBytes);
    for (int i = 0; i < header.entryCount; ++i) {
        // checkHeader made sure entryCount records fit, so each pointer lies inside the table.
        const char *record = table.constData() + qsizetype(i) * RecordSize;
        // Paths are padded with zeros: the field's last byte settles it
        // without a search in nearly every record.
        if (record[StringSize - 1] != 0 && stringLength(record) < 0)
            return fail(error, libraryName,
                        QStringLiteral("entry %1 has a path without a terminating NUL").arg(i));
        const auto offset = qFromLittleEndian<std::uint32_t>(record + RecordOffsetAt);
        const auto length = qFromLittleEndian<std::uint32_t>(record + RecordLengthAt);
        const qint64 end = qint64(offset) + qint64(length);
        // Data must lie between the header's end and the table's start, and an empty entry may
        // keep offset 0; with tableOffset 9160, offset 9000 and length 200 end at 9200 and fail.
        if ((length > 0 && offset < HeaderSize) || end > tableOffset)
            return fail(error, libraryName,
                        QStringLiteral("entry %1 (%2) points outside the file: bytes %3 to %4, "
                                       "but data lies between %5 and %6")
                            .arg(i)
                            .arg(decodePath(QByteArray(record)))
                            .arg(offset)
                            .arg(end)
                            .arg(HeaderSize)
                            .arg(tableOffset));
    }
    // Fields are assigned only after every record has passed, so a failure leaves the cleared
    // index from read().
    m_header = header;
    m_headerBytes = headerBytes;
    m_table = table;
    m_tableOffset = tableOffset;
    m_count = header.entryCount;
    return true;
}

QByteArray LibraryIndex::recordBytes(int index) const
{
    return m_table.mid(qsizetype(index) * RecordSize, RecordSize);
}

QString LibraryIndex::path(int index) const
{
    // QByteArray(const char *) stops at the NUL that adopt() checked each path for.
    return decodePath(QByteArray(m_table.constData() + qsizetype(index) * RecordSize));
}

std::uint32_t LibraryIndex::length(int index) const
{
    return qFromLittleEndian<std::uint32_t>(m_table.constData() + qsizetype(index) * RecordSize +
                                            RecordLengthAt);
}

bool LibraryIndex::isCurrent(int index) const
{
    return std::uint8_t(m_table.at(qsizetype(index) * RecordSize + RecordStateAt)) == CurrentState;
}

QString LibraryIndex::lookupKey(const QString &path)
{
    // "Maps\A.DAT" and "maps/a.dat" give the same key.
    return normalisedEntryPath(path).toCaseFolded();
}

int LibraryIndex::find(const QString &path) const
{
    // m_lookup is shared by copies, so the hash is built once per table read, by whichever copy
    // calls first.
    Lookup &lookup = *m_lookup;
    // call_once makes concurrent first calls wait for a single build, which is what lets find() be
    // called from several threads.
    std::call_once(lookup.built, [&] {
        lookup.entries.reserve(m_count);
        for (int i = 0; i < m_count; ++i)
            if (isCurrent(i)) {
                QString key = lookupKey(this->path(i));
                if (!lookup.entries.contains(key)) // the first of several wins
                    lookup.entries.insert(std::move(key), i);
            }
    });
    // A path absent from the hash gives -1, and so does any old or deleted entry, since those are
    // never hashed.
    return lookup.entries.value(lookupKey(path), -1);
}

bool LibraryIndex::isSorted() const
{
    // Starts empty, which compares less than or equal to any path, so the first current entry
    // always passes.
    QString previous;
    for (int i = 0; i < m_count; ++i) {
        // Non-current records are skipped, so their place does not count against the order.
        if (!isCurrent(i))
            continue;
        const QString p = path(i);
        // Equal neighbours are allowed; "b" after "a" passes, while "a" after "b" returns false.
        if (previous.compare(p, Qt::CaseInsensitive) > 0)
            return false;
        previous = p;
    }
    return true;
}

} // namespace Slf
