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
#include <QFileInfo>
#ifdef Q_OS_LINUX
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sys/stat.h>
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

// The device's own account of a failure, else the system's (systemError,
// errno as the failed call left it). A write that the disk took only in part
// leaves the device in error with no text of its own ("Unknown error"), while
// errno tells why ("No space left on device").
QString deviceReason(const QFileDevice &file, int systemError)
{
    static const QString unknown = QFile().errorString();
    const QString own = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    if ((own.isEmpty() || own == unknown) && systemError != 0)
        return systemReason(systemError);
    return own;
}

#ifdef Q_OS_LINUX
// Several files on their way. One that replaces a file goes to a temporary
// file beside its target and takes the target's name once every such file is
// on the disk (QSaveFile would sync each on its own when it commits). One
// under a new name has nothing to lose: it is written in place, and removed
// again when it cannot be written whole.
struct Pending
{
    std::size_t index;
    std::unique_ptr<QTemporaryFile> file; // none: written in place
};

bool writeBytes(QFile &file, QByteArrayView bytes, QString &why)
{
    errno = 0;
    if (file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush())
        return true;
    why = deviceReason(file, errno);
    if (why.isEmpty())
        why = QStringLiteral("cannot write");
    return false;
}

// Writes bytes for path: in place under a new name, else into a temporary
// file that pending keeps for the rename. False with the reason.
bool writePending(const QString &path, QByteArrayView bytes, Pending &pending, QString &why)
{
    QFile direct(path);
    if (direct.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (!writeBytes(direct, bytes, why)) {
            // QFile::remove() would give up when closing fails to flush again.
            direct.close();
            QFile::remove(path);
            return false;
        }
        return true;
    }
    const QFileInfo target(path);
    if (!target.exists() && !target.isSymLink()) { // the folder refuses the name
        why = direct.errorString();
        return false;
    }
    auto file = std::make_unique<QTemporaryFile>(path + QStringLiteral(".XXXXXX"));
    if (!file->open()) {
        why = file->errorString();
        return false;
    }
    file->setPermissions(target.permissions());
    if (!writeBytes(*file, bytes, why))
        return false;
    pending.file = std::move(file);
    return true;
}

// Syncs every pending file with one wait per file system.
bool syncAllToDisk(const std::vector<Pending> &files, QString &reason)
{
    std::set<dev_t> synced;
    for (const Pending &pending : files) {
        struct stat info;
        const int handle = pending.file->handle();
        if (::fstat(handle, &info) != 0 ||
            (synced.insert(info.st_dev).second && ::syncfs(handle) != 0)) {
            reason = systemReason(errno);
            return false;
        }
    }
    return true;
}

// Files open at once while writing several: few enough for any system's
// limit on open files, many enough that the one sync is shared widely.
constexpr std::size_t FilesPerSync = 256;
#endif

} // namespace

namespace AtomicFile {

bool write(const QString &path, const Writer &writer, QString *reason)
{
    QString why;
    // Only a file that replaces another must reach the disk before the
    // rename: a new name had nothing to lose.
    const bool replaces = QFileInfo::exists(path);
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (!ok)
        why = file.errorString();
    errno = 0;
    if (ok && !writer(file)) {
        ok = false;
        // A write that failed inside the device's buffer leaves no device
        // error, but the system call that failed left its reason in errno.
        why = deviceReason(file, errno);
    }
    // QSaveFile::commit() renames even when its own last flush fails, so the
    // buffered bytes are flushed and checked here, before it gets the chance.
    if (ok && (!file.flush() || file.error() != QFileDevice::NoError)) {
        ok = false;
        why = deviceReason(file, errno);
        if (why.isEmpty())
            why = systemReason(errno);
    }
    if (ok && replaces)
        ok = syncToDisk(file, why);
    if (!ok) {
        file.cancelWriting(); // the temporary file goes with file, the target stays
    } else if (errno = 0; !file.commit()) {
        ok = false;
        why = deviceReason(file, errno);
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

std::vector<QString> writeAll(const std::vector<Contents> &files)
{
    std::vector<QString> reasons(files.size());
#ifdef Q_OS_LINUX
    for (std::size_t first = 0; first < files.size(); first += FilesPerSync) {
        const std::size_t end = std::min(files.size(), first + FilesPerSync);
        std::vector<Pending> written;
        for (std::size_t i = first; i < end; ++i) {
            Pending pending{i, nullptr};
            if (writePending(files[i].path, files[i].bytes, pending, reasons[i]) && pending.file)
                written.push_back(std::move(pending));
        }
        // Nothing replaces its target before all of them are on the disk; a
        // temporary file that is not renamed goes with its object.
        QString why;
        const bool synced = syncAllToDisk(written, why);
        for (Pending &pending : written) {
            QString &reason = reasons[pending.index];
            if (!synced)
                reason = why;
            else if (::rename(QFile::encodeName(pending.file->fileName()).constData(),
                              QFile::encodeName(files[pending.index].path).constData()) != 0)
                reason = systemReason(errno);
            else
                pending.file->setAutoRemove(false);
        }
    }
#else
    // Without a sync of a whole file system each file waits for the disk.
    for (std::size_t i = 0; i < files.size(); ++i)
        write(files[i].path, files[i].bytes, &reasons[i]);
#endif
    return reasons;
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
