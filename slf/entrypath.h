#pragma once
// Where an entry goes when a library is extracted or exported into a folder.
// Entry paths come from the file and are not trusted: nothing may land
// outside the folder, and no name may hold characters a file name should not.

#include <QString>

namespace Slf {

// Why path (relative, '/' or '\' between folders) cannot name a file inside
// a folder: empty, an empty part, "." or "..", a start at a root, a drive or
// stream (':'), or a control character (a newline, say). Empty when it can.
QString pathProblem(const QString &path);

// The entry path relative to the target folder with '/' between folders
// (Qt's separator, mapped to the platform's by the file functions). Empty,
// with reason set, for paths that pathProblem refuses.
QString extractionPath(const QString &entryPath, QString &reason);

// name as one file name inside a folder: separators, ':' and control
// characters become '_', a name of dots only gets '_' for each dot, and an
// empty one is "_". Returns name itself when it is safe already; otherwise
// note says what was changed and why.
QString safeFileName(const QString &name, QString &note);

// name with its control characters written as \n, \t or \xNN, so that a
// message holding it stays on one line.
QString printableName(const QString &name);

} // namespace Slf
