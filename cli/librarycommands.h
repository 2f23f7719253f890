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

// "LIB.slf:ENTRY" names one entry of a library; a library itself stands for
// every current STI entry in it. Other sources stay as they are. Libraries that
// cannot be read are added to failures.
QStringList expandLibrarySources(const QStringList &sources, QStringList &failures);
bool isLibraryEntry(const QString &source);
// The bytes of a source named LIB.slf:ENTRY; false with the reason when the
// library or the entry cannot be read.
bool readLibraryEntry(const QString &source, QByteArray &bytes, QString &error);
// The base name results of a source are named after.
QString sourceBaseName(const QString &source);

} // namespace Cli
