/*
 * Converts the fixed-size header and entry records between bytes and plain fields at the offsets
 * listed below, always little-endian. Serialising writes over a template of the original bytes, so
 * whatever lies after a string's NUL or in padding is kept. The unused*Bytes functions use the
 * same mechanism in reverse, zeroing every field to expose what remains. fileTimeNow gives the
 * stamp written into edited and added records.
 */
#include "libraryformat.h"

#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace Slf {

namespace {

// Field offsets inside the header and a record.
constexpr int NameAt = 0;
constexpr int PathAt = 256;
constexpr int EntryCountAt = 512;
constexpr int CurrentCountAt = 516;
constexpr int SortAt = 520;
constexpr int VersionAt = 522;
// The sort and version fields take bytes 520 to 523 and this flag byte 524, leaving bytes 525 to
// 527 to no field.
constexpr int SubdirectoriesAt = 524;
// The last field ends at 528 + 4 = 532, which is HeaderSize.
constexpr int HeaderReservedAt = 528;

constexpr int RecordPathAt = 0;
constexpr int OffsetAt = 256;
constexpr int LengthAt = 260;
constexpr int StateAt = 264;
constexpr int RecordReservedAt = 265;
// Bytes 266 and 267, between the reserved byte and the time, belong to no field.
constexpr int TimeAt = 268;
// 276 + 2 = 278, so the last two bytes of each 280-byte record are kept only through the template.
constexpr int Reserved2At = 276;

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t FileTimeEpochOffset = 11644473600LL;

QByteArray string(const char *field)
{
    const int length = stringLength(field);
    // A field without a NUL yields all 256 bytes, so parsing never reads past the field.
    return QByteArray(field, length < 0 ? StringSize : length);
}

void putString(char *field, const QByteArray &value)
{
    // Zeroes the old string's room only up to the new NUL and keeps template bytes after it;
    // writing "ab" clears bytes 0 to 2 and leaves 3 to 255 as they were.
    std::memset(field, 0, std::size_t(std::min<qsizetype>(value.size() + 1, StringSize)));
    // At most 255 bytes are copied, and for a value that long the memset above has already zeroed
    // byte 255, so the NUL always remains.
    std::memcpy(field, value.constData(),
                std::size_t(std::min<qsizetype>(value.size(), StringSize - 1)));
}

QByteArray start(const QByteArray &templateBytes, int size)
{
    // A template of the wrong size, including an empty one, is replaced by zeros rather than
    // patched.
    return templateBytes.size() == size ? templateBytes : QByteArray(size, '\0');
}

// Writing an empty string cleared only its NUL; the characters are field
// bytes too.
void clearString(char *field, qsizetype length)
{
    // A name of length 5 clears bytes 0 to 5, leaving only what lies after its NUL.
    std::memset(field, 0, std::size_t(std::min<qsizetype>(length + 1, StringSize)));
}

bool allZero(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

} // namespace

int stringLength(const char *field)
{
    // Searches the whole 256-byte field, so the caller must provide that many bytes.
    const void *nul = std::memchr(field, 0, StringSize);
    return nul ? int(static_cast<const char *>(nul) - field) : -1;
}

LibraryHeader parseHeader(QByteArrayView bytes)
{
    const char *p = bytes.data();
    LibraryHeader h;
    h.name = string(p + NameAt);
    h.path = string(p + PathAt);
    h.entryCount = qFromLittleEndian<std::int32_t>(p + EntryCountAt);
    h.currentCount = qFromLittleEndian<std::int32_t>(p + CurrentCountAt);
    h.sort = qFromLittleEndian<std::uint16_t>(p + SortAt);
    h.version = qFromLittleEndian<std::uint16_t>(p + VersionAt);
    h.containsSubdirectories = std::uint8_t(p[SubdirectoriesAt]);
    h.reserved = qFromLittleEndian<std::int32_t>(p + HeaderReservedAt);
    return h;
}

EntryRecord parseRecord(QByteArrayView bytes)
{
    const char *p = bytes.data();
    EntryRecord r;
    r.path = string(p + RecordPathAt);
    r.offset = qFromLittleEndian<std::uint32_t>(p + OffsetAt);
    r.length = qFromLittleEndian<std::uint32_t>(p + LengthAt);
    r.state = std::uint8_t(p[StateAt]);
    r.reserved = std::uint8_t(p[RecordReservedAt]);
    r.time = qFromLittleEndian<std::uint64_t>(p + TimeAt);
    r.reserved2 = qFromLittleEndian<std::uint16_t>(p + Reserved2At);
    return r;
}

QByteArray serialiseHeader(const LibraryHeader &h, const QByteArray &templateBytes)
{
    QByteArray bytes = start(templateBytes, HeaderSize);
    char *p = bytes.data();
    putString(p + NameAt, h.name);
    putString(p + PathAt, h.path);
    qToLittleEndian(h.entryCount, p + EntryCountAt);
    qToLittleEndian(h.currentCount, p + CurrentCountAt);
    qToLittleEndian(h.sort, p + SortAt);
    qToLittleEndian(h.version, p + VersionAt);
    p[SubdirectoriesAt] = char(h.containsSubdirectories);
    qToLittleEndian(h.reserved, p + HeaderReservedAt);
    return bytes;
}

QByteArray serialiseRecord(const EntryRecord &r, const QByteArray &templateBytes)
{
    QByteArray bytes = start(templateBytes, RecordSize);
    char *p = bytes.data();
    putString(p + RecordPathAt, r.path);
    qToLittleEndian(r.offset, p + OffsetAt);
    qToLittleEndian(r.length, p + LengthAt);
    p[StateAt] = char(r.state);
    p[RecordReservedAt] = char(r.reserved);
    qToLittleEndian(r.time, p + TimeAt);
    qToLittleEndian(r.reserved2, p + Reserved2At);
    return bytes;
}

QByteArray unusedHeaderBytes(QByteArrayView bytes)
{
    // Serialising all-zero fields over the bytes zeroes every fixed field, but the empty strings
    // clear only their first byte; the real characters are cleared next, using the lengths parsed
    // from the original.
    QByteArray cleared =
        serialiseHeader(LibraryHeader{{}, {}, 0, 0, 0, 0, 0, 0}, bytes.toByteArray());
    const LibraryHeader h = parseHeader(bytes);
    clearString(cleared.data() + NameAt, h.name.size());
    clearString(cleared.data() + PathAt, h.path.size());
    // An empty result, rather than a block of zeros, marks well-formed bytes, so callers can
    // simply test isEmpty().
    return allZero(cleared) ? QByteArray() : cleared;
}

QByteArray unusedRecordBytes(QByteArrayView bytes)
{
    QByteArray cleared = serialiseRecord(EntryRecord{{}, 0, 0, 0, 0, 0, 0}, bytes.toByteArray());
    clearString(cleared.data() + RecordPathAt, parseRecord(bytes).path.size());
    return allZero(cleared) ? QByteArray() : cleared;
}

std::uint64_t fileTimeNow()
{
    // Shifts to the 1601 epoch in milliseconds, then multiplies by 10000 to get 100 ns ticks.
    const std::int64_t ms = QDateTime::currentMSecsSinceEpoch() + FileTimeEpochOffset * 1000;
    return std::uint64_t(ms) * 10000u;
}

} // namespace Slf
