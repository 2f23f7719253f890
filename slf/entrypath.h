#pragma once
// Where an entry goes when a library is extracted into a folder. Entry paths
// come from the file and are not trusted: nothing may land outside the folder.

#include <QString>

namespace Slf {

// The entry path relative to the target folder with '/' between folders
// (Qt's separator, mapped to the platform's by the file functions). Empty,
// with reason set, for paths that are empty or have an empty part, contain
// "." or "..", start at a root or name a drive or stream (':').
QString extractionPath(const QString &entryPath, QString &reason);

} // namespace Slf
