#include "exchange.h"
#include "librarycommands.h"
#include "manifest.h"

#include "colour/palettefiles.h"
#include "sti/atomicfile.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace Cli {

namespace {

bool loadLibraryEntry(const QString &source, Sti &document, QString &error)
{
    QByteArray bytes;
    if (!readLibraryEntry(source, bytes, error))
        return false;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly) || !document.Load(buffer)) {
        error = QStringLiteral("not a readable STI file (wrong magic, no pictures, or cut short)");
        return false;
    }
    return true;
}

} // namespace

bool loadSti(const QString &path, Sti &document, QString &error)
{
    if (isLibraryEntry(path))
        return loadLibraryEntry(path, document, error);
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open the file (%1)")
                    .arg(QFileInfo(path).isDir() ? QStringLiteral("it is a folder")
                                                 : file.errorString());
        return false;
    }
    if (!document.Load(file)) {
        error = QStringLiteral("not a readable STI file (wrong magic, no pictures, or cut short)");
        return false;
    }
    return true;
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("cannot write %1").arg(path)
                            : QStringLiteral("cannot write %1: %2").arg(path, reason);
}

namespace {

bool writeImage(const QImage &image, const QString &path, ImageFormat format, QString &error)
{
    QString reason;
    if (!AtomicFile::writeImage(path, image, format == ImageFormat::Png ? "png" : "bmp", &reason)) {
        error = cannotWrite(path, reason);
        return false;
    }
    return true;
}

} // namespace

bool exportSti(const QString &stiPath, const QString &folder, ImageFormat format, QString &error)
{
    Sti document;
    if (!loadSti(stiPath, document, error))
        return false;
    // Refused before anything is written: a picture whose data cannot even
    // reach its every row is damaged, and decoding it would only make up
    // pixels (millions of them, for a few bytes of file).
    for (int i = 0; i < document.count(); ++i) {
        const StiPicture &picture = document.picture(i);
        if (!picture.holdsItsSize()) {
            error = QStringLiteral("picture %1: %2 bytes of data cannot hold %3 x %4 pixels; "
                                   "the file is damaged")
                        .arg(i)
                        .arg(picture.DataSize)
                        .arg(picture.Width())
                        .arg(picture.Height());
            return false;
        }
    }
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }

    const StiHeader &header = document.Header;
    const bool singlePage = header.isSinglePage();
    Manifest manifest;
    forEachHeaderField(header, manifest, [](const auto &from, auto &to) { to = from; });

    // PNG keeps index 0 transparent; BMP has no transparency.
    QList<QRgb> table = header.PaletteHandle;
    if (format == ImageFormat::Png && !table.isEmpty())
        table[0] &= 0x00FFFFFFu;

    const int count = document.count();
    const int digits = std::max(4, int(QString::number(count - 1).size()));
    const QString extension =
        format == ImageFormat::Png ? QStringLiteral("png") : QStringLiteral("bmp");
    manifest.pictures.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const StiPicture &picture = document.picture(i);
        ManifestPicture entry;
        entry.width = picture.Width();
        entry.height = picture.Height();
        entry.offsetX = picture.OffsetX;
        entry.offsetY = picture.OffsetY;
        entry.keyFrame = picture.KeyFrame;
        entry.hasRecord = picture.HasAnimationRecord;
        entry.record = picture.AnimationRecord;
        entry.literalZeros = picture.literalZeros();
        if (entry.width > 0 && entry.height > 0) {
            // The document's decode limit has nothing to do in a one-pass export.
            QImage image = picture.PeekBitmap();
            if (singlePage)
                image = image.convertToFormat(QImage::Format_RGB32);
            else
                image.setColorTable(table);
            if (image.isNull()) {
                error = QStringLiteral("picture %1 (%2 x %3) cannot be decoded: out of memory")
                            .arg(i)
                            .arg(entry.width)
                            .arg(entry.height);
                return false;
            }
            entry.file =
                QStringLiteral("picture_%1.%2").arg(i, digits, 10, QLatin1Char('0')).arg(extension);
            if (!writeImage(image, dir.filePath(entry.file), format, error))
                return false;
        }
        manifest.pictures.push_back(entry);
    }

    if (!singlePage) {
        manifest.palette = QStringLiteral("palette.act");
        QString reason;
        if (savePaletteFile(document, dir.filePath(manifest.palette), &reason) !=
            PaletteFileResult::Ok) {
            error = cannotWrite(dir.filePath(manifest.palette), reason);
            return false;
        }
    }

    const QString manifestPath = dir.filePath(QStringLiteral("manifest.json"));
    QString reason;
    if (!AtomicFile::write(manifestPath, manifestToJson(manifest), &reason)) {
        error = cannotWrite(manifestPath, reason);
        return false;
    }
    return true;
}

} // namespace Cli
