#pragma once
// The one way the program writes a file: the new contents go to a temporary
// file beside the target, are flushed (and, when they replace a file, synced
// to disk), and only then take the target's name. Any failure on the way
// leaves the old file as it was.

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

class QImage;
class QIODevice;

namespace AtomicFile {

// Produces the contents by writing to the device (a file, random access).
// Returns false when it could not; the file is then left as it was.
using Writer = std::function<bool(QIODevice &)>;

// Writes the file at path through writer and replaces path only when every
// byte was written (and, over an existing file, reached the disk). On failure
// returns false and, when reason is given, sets it to the system's reason
// ("No space left on device"), or leaves it empty when the writer failed
// without a device or system error (its own reason is then the caller's to
// tell).
bool write(const QString &path, const Writer &writer, QString *reason = nullptr);
bool write(const QString &path, QByteArrayView contents, QString *reason = nullptr);
// Several files written together, with one wait for the disk instead of one
// per file: each that replaces an existing file goes to a temporary file
// beside its target, these are synced at once, and only then do they take
// their targets' names, in order. A file under a new name is written in place
// and removed again when it cannot be written whole. A file that fails keeps
// its old contents (or is not there); the others are written all the same.
// Returns, per file, the reason it failed, or an empty text when it was written.
struct Contents
{
    QString path;
    QByteArrayView bytes;
};
std::vector<QString> writeAll(const std::vector<Contents> &files);
// Writes image in format ("png", "bmp"); reason is the image writer's own
// when the device did not fail.
bool writeImage(const QString &path, const QImage &image, const char *format,
                QString *reason = nullptr);

} // namespace AtomicFile
