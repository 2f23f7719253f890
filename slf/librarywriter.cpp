/*
 * Turns a list of planned entries into a complete library. layOut computes every record's offset
 * and length and the header's counts in memory, and writeLaidOut then streams the header, the data
 * and the table in that order. writeLibraryTo does this to any device; writeLibrary goes through
 * AtomicFile, so the file is replaced as a whole. layOut runs before anything is written, so
 * entries that do not fit the format leave the target untouched.
 */
#include "librarywriter.h"

#include "sti/atomicfile.h"

#include <QIODevice>

#include <functional>
#include <limits>

namespace Slf {

bool writeAtomically(const QString &fileName, const std::function<bool(QIODevice &)> &write,
                     QString &error)
{
    QString reason;
    // AtomicFile reports the callback's failure or the file's own through reason, which may come
    // back empty.
    if (AtomicFile::write(fileName, write, &reason))
        return true;
    error = reason.isEmpty() ? QStringLiteral("%1: cannot write").arg(fileName)
                             : QStringLiteral("%1: cannot write (%2)").arg(fileName, reason);
    return false;
}

namespace {

// The header and table of a library laid out as writeLibrary writes it; false
// with a reason when the entries do not fit the format.
bool layOut(const QByteArray &headerBytes, const std::vector<PlannedEntry> &entries,
            QByteArray &header, QByteArray &table, QString &reason)
{
    // Keeps entryCount × 280 within int32 for the header's count and the table's size; the limit
    // works out to 7669584 entries.
    if (entries.size() > std::size_t(std::numeric_limits<std::int32_t>::max() / RecordSize)) {
        reason = QStringLiteral("too many entries");
        return false;
    }
    table.reserve(qsizetype(entries.size()) * RecordSize);
    // Data is packed from the header's end in list order; lengths 100 and 50 give offsets 532 and
    // 632.
    qint64 offset = HeaderSize;
    std::int32_t current = 0;
    for (const PlannedEntry &e : entries) {
        EntryRecord record = parseRecord(e.record);
        // Offsets are 32 bits: the data must end below 4 GiB.
        if (offset + e.data.size() > std::numeric_limits<std::uint32_t>::max()) {
            reason = QStringLiteral("the entries' data would pass 4 GiB");
            return false;
        }
        record.offset = std::uint32_t(offset);
        record.length = std::uint32_t(e.data.size());
        offset += e.data.size();
        // Counts states as the planned records carry them, so old and deleted entries are written
        // but not counted as current.
        current += record.state == CurrentState;
        table += serialiseRecord(record, e.record);
    }
    // Name, path, sort, version and the unused bytes come from headerBytes; only the two counts
    // are rewritten.
    LibraryHeader fields = parseHeader(headerBytes);
    fields.entryCount = std::int32_t(entries.size());
    fields.currentCount = current;
    header = serialiseHeader(fields, headerBytes);
    return true;
}

bool writeLaidOut(QIODevice &out, const QByteArray &header,
                  const std::vector<PlannedEntry> &entries, const QByteArray &table)
{
    if (out.write(header) != header.size())
        return false;
    for (const PlannedEntry &e : entries)
        if (out.write(e.data) != e.data.size())
            return false;
    // The table goes last so that it fills the file's final bytes, where LibraryIndex looks for
    // it.
    return out.write(table) == table.size();
}

} // namespace

bool writeLibraryTo(QIODevice &out, const QByteArray &headerBytes,
                    const std::vector<PlannedEntry> &entries, QString &error)
{
    QByteArray header;
    QByteArray table;
    if (!layOut(headerBytes, entries, header, table, error))
        return false;
    if (!writeLaidOut(out, header, entries, table)) {
        error = out.errorString();
        return false;
    }
    return true;
}

bool writeLibrary(const QString &fileName, const QByteArray &headerBytes,
                  const std::vector<PlannedEntry> &entries, QString &error)
{
    QByteArray header;
    QByteArray table;
    QString reason;
    if (!layOut(headerBytes, entries, header, table, reason)) {
        error = QStringLiteral("%1: %2").arg(fileName, reason);
        return false;
    }
    return writeAtomically(
        fileName, [&](QIODevice &out) { return writeLaidOut(out, header, entries, table); }, error);
}

} // namespace Slf
