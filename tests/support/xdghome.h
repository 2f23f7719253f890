#pragma once
// The user's XDG configuration and data folders moved into a temporary folder
// for the life of one object (one test function), and the file helpers the
// tests use to put things there and read them back.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// XDG_CONFIG_HOME is "<temporary>/config" and XDG_DATA_HOME "<temporary>/data"
// until the object goes.
class TemporaryXdgHome
{
public:
    TemporaryXdgHome()
    {
        qputenv("XDG_CONFIG_HOME", config().toUtf8());
        qputenv("XDG_DATA_HOME", data().toUtf8());
    }
    ~TemporaryXdgHome()
    {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
    TemporaryXdgHome(const TemporaryXdgHome &) = delete;
    TemporaryXdgHome &operator=(const TemporaryXdgHome &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString config() const { return filePath(QStringLiteral("config")); }
    QString data() const { return filePath(QStringLiteral("data")); }

private:
    QTemporaryDir m_dir;
};

// Empty when the file cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes data to path, making the folders on the way.
inline void writeAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}
