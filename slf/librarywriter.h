#pragma once
// Writes a whole library: the header with its counts set from the entries,
// every entry's data one after the other in table order, then the table.
// The file is replaced only when all of it was written.

#include "libraryformat.h"

#include <QString>
#include <functional>

class QIODevice;
#include <vector>

namespace Slf {

struct PlannedEntry
{
    // The record as it goes into the table (RecordSize bytes); its offset and
    // length are set when the data is placed.
    QByteArray record;
    // May share the bytes of a mapped library that stays open while writing.
    QByteArray data;
};

// Writes fileName through write, replacing it only when everything was
// written; on failure the old file stays and error says why.
bool writeAtomically(const QString &fileName, const std::function<bool(QIODevice &)> &write,
                     QString &error);

// The same into a device (a buffer, say); false with the reason.
bool writeLibraryTo(QIODevice &out, const QByteArray &headerBytes,
                    const std::vector<PlannedEntry> &entries, QString &error);

bool writeLibrary(const QString &fileName, const QByteArray &headerBytes,
                  const std::vector<PlannedEntry> &entries, QString &error);

} // namespace Slf
