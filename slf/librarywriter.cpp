#include "librarywriter.h"

#include <QSaveFile>
#include <cerrno>
#include <functional>
#include <limits>

namespace Slf {

// TODO: one helper for every atomic file write of the program.
bool writeAtomically(const QString &fileName, const std::function<bool(QIODevice &)> &write,
                     QString &error)
{
    QSaveFile file(fileName);
    const auto failed = [&] {
        // QSaveFile reports a failed flush as "Unknown error"; errno knows better.
        error = QStringLiteral("%1: cannot write (%2)").arg(fileName, qt_error_string(errno));
        file.cancelWriting();
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.flush())
        return failed();
    if (!file.commit())
        return failed();
    return true;
}

bool writeLibrary(const QString &fileName, const QByteArray &headerBytes,
                  const std::vector<PlannedEntry> &entries, QString &error)
{
    if (entries.size() > std::size_t(std::numeric_limits<std::int32_t>::max() / RecordSize)) {
        error = QStringLiteral("%1: too many entries").arg(fileName);
        return false;
    }
    // Offsets are 32 bits: the data must end below 4 GiB.
    QByteArray table;
    table.reserve(qsizetype(entries.size()) * RecordSize);
    qint64 offset = HeaderSize;
    std::int32_t current = 0;
    for (const PlannedEntry &e : entries) {
        EntryRecord record = parseRecord(e.record);
        if (offset + e.data.size() > std::numeric_limits<std::uint32_t>::max()) {
            error = QStringLiteral("%1: the entries' data would pass 4 GiB").arg(fileName);
            return false;
        }
        record.offset = std::uint32_t(offset);
        record.length = std::uint32_t(e.data.size());
        offset += e.data.size();
        current += record.state == CurrentState;
        table += serialiseRecord(record, e.record);
    }
    LibraryHeader header = parseHeader(headerBytes);
    header.entryCount = std::int32_t(entries.size());
    header.currentCount = current;
    const QByteArray headerOut = serialiseHeader(header, headerBytes);

    return writeAtomically(
        fileName,
        [&](QIODevice &out) {
            if (out.write(headerOut) != headerOut.size())
                return false;
            for (const PlannedEntry &e : entries)
                if (out.write(e.data) != e.data.size())
                    return false;
            return out.write(table) == table.size();
        },
        error);
}

} // namespace Slf
