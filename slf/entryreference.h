#pragma once
// "LIB.slf:ENTRY" names one entry of a game library wherever a file name is
// expected: on the command line and in the editor's recent-file list.

#include <QString>

namespace Slf {

// Whether path names a library file (by its suffix; it need not exist).
bool isLibraryPath(const QString &path);
// Splits reference at the colon after the library's suffix. False for a name
// that is an existing file, or has no such colon.
bool splitEntryReference(const QString &reference, QString &library, QString &entry);
bool isEntryReference(const QString &name);
QString entryReference(const QString &library, const QString &entry);

} // namespace Slf
