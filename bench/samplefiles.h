#pragma once
// Where the benchmarks find the real sample files: VARNELO_SAMPLES, else the
// shared samples beside the project.

#include <QString>

inline QString samplesFolder()
{
    return qEnvironmentVariableIsEmpty("VARNELO_SAMPLES") ? QStringLiteral(VARNELO_SAMPLES_DEFAULT)
                                                          : qEnvironmentVariable("VARNELO_SAMPLES");
}

inline QString samplePath(const QString &name)
{
    return samplesFolder() + QLatin1Char('/') + name;
}
