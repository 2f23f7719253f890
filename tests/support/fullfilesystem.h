#pragma once
// A small file system of its own (tmpfs) mounted in a temporary folder, that a
// test fills to the last byte before it saves: the only honest way to see
// what a save does when the disk is full. Needs root (CI runs as root); a
// test skips with the reason mount() gives when it cannot have one.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

class FullFileSystem
{
public:
    FullFileSystem() = default;
    ~FullFileSystem()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    // Mounts a file system of size bytes; returns why not when it cannot (for
    // QSKIP), an empty string on success.
    QString mount(int size = 256 * 1024)
    {
#ifndef Q_OS_LINUX
        Q_UNUSED(size);
        return QStringLiteral("a small file system of its own needs Linux's tmpfs");
#else
        if (::geteuid() != 0)
            return QStringLiteral("mounting a small file system needs root");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0777";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                    options.constData()) != 0)
            return QStringLiteral("cannot mount a tmpfs: %1").arg(std::strerror(errno));
        m_mounted = true;
        return QString();
#endif
    }

    QString filePath(const QString &name) const
    {
        return m_dir.filePath(name);
    }

    // Writes a file of the given bytes (before the file system is filled).
    bool put(const QString &name, const QByteArray &bytes) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Takes every free byte; true when the file system refused the last one.
    // With leave, that many bytes (in whole blocks of the file system) stay
    // free instead, so that a save fails part of the way through a write.
    bool fill(qint64 leave = 0) const
    {
        QFile filler(filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        if (leave > 0) {
            const qint64 free = QStorageInfo(m_dir.path()).bytesAvailable();
            return free > leave && filler.write(QByteArray(free - leave, 'F')) == free - leave;
        }
        const QByteArray block(4096, 'F');
        while (filler.write(block) == block.size()) {
        }
        // Whatever partial block is left, byte by byte.
        while (filler.write("F", 1) == 1) {
        }
        return filler.error() != QFileDevice::NoError;
    }

    // The names in the folder besides the filler, to show that a failed save
    // left no temporary file behind.
    QStringList entries() const
    {
        QStringList names =
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
