#pragma once
// varnelo-cli slf: list, extract, pack and replace the entries of game
// libraries, and the library entries that info and export accept as sources.

#include <QStringList>

class QTextStream;

namespace Cli {

// Runs "slf SUBCOMMAND ..." with the operands and options after "slf".
// Returns the exit code; a wrong command line sets usageProblem instead.
int runLibraryCommand(QStringList operands, const QStringList &options, QTextStream &out,
                      QTextStream &err, QString &usageProblem);

// Extracts the current entries of the library matching pattern (a wildcard
// over the entry path without regard to case; empty for all) into folder.
// Without a pattern every entry goes out, the old ones under library.old/,
// and library.json with them. Entries that fail are added to failures with
// their reason; the others go on.
void extractLibrary(const QString &libraryPath, const QString &folder, const QString &pattern,
                    QStringList &failures);

// Builds a library from folder: from its library.json when there is one,
// otherwise from its .sti files in name order. name and path, when not
// empty, set the library's name and path fields.
bool packLibrary(const QString &folder, const QString &libraryPath, const QString &name,
                 const QString &path, QString &error);

} // namespace Cli
