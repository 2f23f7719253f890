#include "app/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

qsizetype lastSeparator(const QString &path)
{
    qsizetype index = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    index = qMax(index, path.lastIndexOf(QLatin1Char('\\')));
    index = qMax(index, path.lastIndexOf(QLatin1Char(':')));
#endif
    return index;
}

} // namespace

QString DirectoryPart(const QString &path)
{
    return path.left(lastSeparator(path) + 1);
}

QString FileNamePart(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString DefaultWorkingDir()
{
    QString home = QDir::homePath();
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return home;
}

QString SettingsFilePath()
{
    const QString fileName = QStringLiteral("Varnelo.ini");
    const QString fromEnvironment = qEnvironmentVariable("VARNELO_INI");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString programDir = QCoreApplication::applicationDirPath();
    if (!programDir.isEmpty() && QFileInfo(programDir).isWritable())
        return QDir(programDir).filePath(fileName);
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(configDir);
    return QDir(configDir).filePath(fileName);
}
