#include "exchange.h"
#include "filegroup.h"
#include "indexedpng.h"
#include "librarycommands.h"
#include "manifest.h"
#include "progress.h"
#include "workers.h"

#include "colour/palettefiles.h"
#include "sti/atomicfile.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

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

// The image library's quality for PNG is zlib's level mapped from 0..100
// onto 9..0; this is the quality that gives level.
int pngQuality(int level)
{
    return 100 - (level * 91 + 8) / 9;
}

// Encoded pictures wait at most this many to be written, which bounds the
// memory while the disk is busy.
constexpr int PicturesAhead = 512;

// Encoded in memory, so that the file is created, written in one go and
// synced once.
bool encodeImage(const QImage &image, ImageFormat format, int pngLevel, QByteArray &bytes,
                 QString &reason)
{
    if (format == ImageFormat::Png && image.format() == QImage::Format_Indexed8 &&
        writeIndexedPng(image, pngLevel, bytes))
        return true;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == ImageFormat::Png ? "png" : "bmp");
    if (format == ImageFormat::Png && pngLevel >= 0)
        writer.setQuality(pngQuality(pngLevel));
    if (!writer.write(image)) {
        reason = writer.errorString();
        return false;
    }
    return true;
}

} // namespace

bool exportSti(const QString &stiPath, const QString &folder, ImageFormat format, QString &error,
               const Batch &batch)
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
        if (entry.width > 0 && entry.height > 0)
            entry.file =
                QStringLiteral("picture_%1.%2").arg(i, digits, 10, QLatin1Char('0')).arg(extension);
        manifest.pictures.push_back(entry);
    }

    // The pictures are decoded and compressed on every thread of the batch
    // and written in groups, in picture order: the first failure in that
    // order is the one reported, as a serial run would report it.
    if (batch.progress)
        batch.progress->addTotal(count);
    Workers &workers = batch.workers ? *batch.workers : Workers::serial();
    // A picture's PNG or BMP bytes, or why there are none.
    struct Encoded
    {
        QString path;
        QByteArray bytes;
        QString error;
    };
    const auto encodePicture = [&](int i) {
        const ManifestPicture &entry = manifest.pictures[std::size_t(i)];
        Encoded encoded;
        if (!entry.file.isEmpty()) {
            const Workers::Core core(workers);
            encoded.path = dir.filePath(entry.file);
            // The document's decode limit has nothing to do in a one-pass export.
            QImage image = document.picture(i).PeekBitmap();
            if (singlePage)
                image = image.convertToFormat(QImage::Format_RGB32);
            else
                image.setColorTable(table);
            QString reason;
            if (image.isNull())
                encoded.error =
                    QStringLiteral("picture %1 (%2 x %3) cannot be decoded: out of memory")
                        .arg(i)
                        .arg(entry.width)
                        .arg(entry.height);
            else if (!encodeImage(image, format, batch.pngLevel, encoded.bytes, reason))
                encoded.error = cannotWrite(encoded.path, reason);
        }
        if (batch.progress)
            batch.progress->advance();
        return encoded;
    };
    FileGroup files;
    const auto writePicture = [&](int, Encoded &encoded) {
        if (!encoded.error.isEmpty()) {
            if (files.flush(error))
                error = encoded.error;
            return false;
        }
        return encoded.path.isEmpty() || files.add(encoded.path, std::move(encoded.bytes), error);
    };
    if (!workers.inOrder(count, PicturesAhead, encodePicture, writePicture) || !files.flush(error))
        return false;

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
