#include "atomicfile.h"

#include <QImageWriter>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Pushes the temporary file's bytes from the system's cache to the disk, so
// that the rename never makes a file current whose data could still be lost.
bool syncToDisk(QSaveFile &file, QString &reason)
{
    const int handle = file.handle();
#ifdef Q_OS_WIN
    const bool synced = handle >= 0 && _commit(handle) == 0;
#else
    const bool synced = handle >= 0 && ::fsync(handle) == 0;
#endif
    if (!synced)
        reason = systemReason(handle >= 0 ? errno : EBADF);
    return synced;
}

// The device's own account of a failure, when it has one.
QString deviceReason(const QSaveFile &file)
{
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

} // namespace

namespace AtomicFile {

bool write(const QString &path, const Writer &writer, QString *reason)
{
    QString why;
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (!ok)
        why = file.errorString();
    errno = 0;
    if (ok && !writer(file)) {
        ok = false;
        why = deviceReason(file);
        // A write that failed inside the device's buffer leaves no device
        // error, but the system call that failed left its reason in errno.
        if (why.isEmpty() && errno != 0)
            why = systemReason(errno);
    }
    // QSaveFile::commit() renames even when its own last flush fails, so the
    // buffered bytes are flushed and checked here, before it gets the chance.
    if (ok && (!file.flush() || file.error() != QFileDevice::NoError)) {
        ok = false;
        why = deviceReason(file);
        if (why.isEmpty())
            why = systemReason(errno);
    }
    if (ok)
        ok = syncToDisk(file, why);
    if (!ok) {
        file.cancelWriting(); // the temporary file goes with file, the target stays
    } else if (!file.commit()) {
        ok = false;
        why = file.errorString();
    }
    if (reason)
        *reason = ok ? QString() : why;
    return ok;
}

bool write(const QString &path, QByteArrayView contents, QString *reason)
{
    return write(
        path,
        [contents](QIODevice &device) {
            return device.write(contents.data(), contents.size()) == contents.size();
        },
        reason);
}

bool writeImage(const QString &path, const QImage &image, const char *format, QString *reason)
{
    QString writerReason;
    const bool written = write(
        path,
        [&](QIODevice &device) {
            QImageWriter writer(&device, format);
            const bool ok = writer.write(image);
            if (!ok)
                writerReason = writer.errorString();
            return ok;
        },
        reason);
    if (!written && reason && reason->isEmpty())
        *reason = writerReason;
    return written;
}

} // namespace AtomicFile
