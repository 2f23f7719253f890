#pragma once
// Runs one varnelo-cli command line in the test's process and keeps what it
// printed.

#include "cli/commands.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

inline Run cli(const QStringList &arguments)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = Cli::run(QStringList{QStringLiteral("varnelo-cli")} + arguments, out, err);
    return r;
}
