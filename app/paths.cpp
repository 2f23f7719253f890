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
    // A portable copy (or the build tree) keeps its settings beside the
    // program: that is where it has its standard palette too. An installed
    // program keeps them in the user's configuration folder, even when its
    // own folder happens to be writable (root, a prefix in the home folder).
    const QDir programDir(QCoreApplication::applicationDirPath());
    const bool portable =
        programDir.exists(fileName) || programDir.exists(QStringLiteral("pals.bin"));
    if (portable && QFileInfo(programDir.path()).isWritable())
        return programDir.filePath(fileName);
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(configDir);
    return QDir(configDir).filePath(fileName);
}
