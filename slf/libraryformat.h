#pragma once
// Byte layout of SLF libraries: a 532-byte header at offset 0, the entries'
// data, and a table of 280-byte records filling the last bytes of the file.
// All integers are little-endian, strings NUL-terminated.
//
// Header and records are parsed into plain fields; the bytes that belong to no
// field (after a string's NUL, padding) are kept as a template so that writing
// the fields back over it gives the original bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace Slf {

inline constexpr int HeaderSize = 532;
inline constexpr int RecordSize = 280;
inline constexpr int StringSize = 256;
// State of an entry that is in use; every other value marks an old or deleted one.
inline constexpr std::uint8_t CurrentState = 0;

struct LibraryHeader
{
    QByteArray name; // without the NUL
    QByteArray path; // empty or ending in '\'
    std::int32_t entryCount = 0;
    std::int32_t currentCount = 0;
    std::uint16_t sort = 0xFFFF;
    std::uint16_t version = 0x0200;
    std::uint8_t containsSubdirectories = 0;
    std::int32_t reserved = 0;
};

struct EntryRecord
{
    QByteArray path; // without the NUL, '\' between folders
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint8_t state = CurrentState;
    std::uint8_t reserved = 0;
    std::uint64_t time = 0; // FILETIME: 100 ns ticks since 1601-01-01 UTC
    std::uint16_t reserved2 = 0;
};

// Both parsers expect the full size and stop a string at its NUL (or at the
// field's end; the index reader refuses strings without one beforehand).
LibraryHeader parseHeader(QByteArrayView bytes);
EntryRecord parseRecord(QByteArrayView bytes);

// Writes the fields over template (HeaderSize / RecordSize bytes, or empty for
// zeros). Strings longer than 255 bytes are cut so that the NUL stays.
QByteArray serialiseHeader(const LibraryHeader &header, const QByteArray &templateBytes = {});
QByteArray serialiseRecord(const EntryRecord &record, const QByteArray &templateBytes = {});

// The bytes that belong to no field, with every field zeroed; empty when all
// of them are zero, which is how well-formed files are written.
QByteArray unusedHeaderBytes(QByteArrayView bytes);
QByteArray unusedRecordBytes(QByteArrayView bytes);

// The length of the NUL-terminated string at the start of a 256-byte field;
// -1 when the field holds no NUL.
int stringLength(const char *field);

std::uint64_t fileTimeNow();

} // namespace Slf
