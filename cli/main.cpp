// varnelo-cli: STI files from the command line, without a display.

#include "commands.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
// On Windows the POSIX names map onto the C runtime's underscored functions.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnelo-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The last argument tells Cli::run whether standard error is a terminal, which decides whether
    // a progress line may be drawn on it.
    return Cli::run(QCoreApplication::arguments(), out, err, isatty(fileno(stderr)) != 0);
}
