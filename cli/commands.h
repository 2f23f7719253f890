#pragma once
// The commands of varnelo-cli. main() only hands over its arguments, so that
// tests can run every command and read what it prints.

#include <QStringList>

class QTextStream;

namespace Cli {

// Exit codes: everything worked; some file failed (the others were still
// processed); the command line itself was wrong.
enum ExitCode
{
    Success = 0,
    SomeFailed = 1,
    UsageError = 2
};

// Runs one command line; arguments[0] is the program name. terminal: err is
// a terminal, where long conversions show their progress.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, bool terminal = false);

} // namespace Cli
