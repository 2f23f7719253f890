#include "damagetext.h"
#include "exchange.h"
#include "filegroup.h"
#include "manifest.h"
#include "progress.h"
#include "source.h"
#include "workers.h"

#include "colour/palettefiles.h"
#include "sti/atomicfile.h"
#include "sti/pngfile.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

namespace Cli {

QString cannotWrite(const QString &path, const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("cannot write %1").arg(path)
                            : QStringLiteral("cannot write %1: %2").arg(path, reason);
}

namespace {

// Encoded pictures wait at most this many to be written, which bounds the
// memory while the disk is busy.
constexpr int PicturesAhead = 512;

// Encoded in memory, so that the file is created, written in one go and
// synced once.
bool encodeImage(const QImage &image, ImageFormat format, int pngLevel, QByteArray &bytes,
                 QString &reason)
{
    if (format == ImageFormat::Png) {
        if (PngFile::write(image, pngLevel, bytes))
            return true;
        reason = QStringLiteral("cannot encode the picture as PNG (out of memory)");
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image)) {
        reason = writer.errorString();
        return false;
    }
    return true;
}

} // namespace

bool exportSti(const QString &stiPath, const QString &folder, ImageFormat format, QString &error,
               const Batch &batch, QStringList *warnings)
{
    return exportSti(sourceFor(stiPath), folder, format, error, batch, warnings);
}

bool exportSti(const Source &source, const QString &folder, ImageFormat format, QString &error,
               const Batch &batch, QStringList *warnings)
{
    Q_UNUSED(warnings);
    Sti document;
    if (!loadSti(source, document, error))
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
    // Damage refused by --strict is found before anything is written; else
    // the decoder tells it on the way.
    if (batch.strict) {
        const QStringList damage = damageLines(document);
        if (!damage.isEmpty()) {
            error = QStringLiteral("damaged, not exported (--strict): %1")
                        .arg(damage.join(QStringLiteral("; ")));
            return false;
        }
    }
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    // An earlier export's manifest goes first, and the new one is written
    // last: an export that fails or is stopped half-way leaves a folder
    // without a manifest, which no import takes for a whole export.
    const QString manifestPath = dir.filePath(QStringLiteral("manifest.json"));
    QFile earlierManifest(manifestPath);
    if ((earlierManifest.exists() || QFileInfo(manifestPath).isSymLink()) &&
        !earlierManifest.remove()) {
        error = QStringLiteral("cannot remove the earlier %1 (%2)")
                    .arg(manifestPath, earlierManifest.errorString());
        return false;
    }

    const StiHeader &header = document.Header;
    const bool singlePage = header.isSinglePage();
    Manifest manifest;
    forEachHeaderField(header, manifest, [](const auto &from, auto &to) { to = from; });
    const auto warn = [&](const QString &warning) {
        if (warnings)
            *warnings << warning;
    };
    if (document.recordsOverlapData()) {
        manifest.damage = overlappingRecordsText();
        warn(manifest.damage);
    }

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
        StiDamage::Picture damage;
    };
    const auto encodePicture = [&](int i) {
        const ManifestPicture &entry = manifest.pictures[std::size_t(i)];
        Encoded encoded;
        if (entry.file.isEmpty())
            encoded.damage = StiDamage::ofPicture(document, i);
        else {
            const Workers::Core core(workers);
            encoded.path = dir.filePath(entry.file);
            // The document's decode limit has nothing to do in a one-pass export.
            QImage image = document.picture(i).PeekBitmap(&encoded.damage.stream);
            encoded.damage.index = i;
            if (singlePage) {
                encoded.damage = StiDamage::ofPicture(document, i);
                image = image.convertToFormat(QImage::Format_RGB32);
            } else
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
    const auto writePicture = [&](int i, Encoded &encoded) {
        if (encoded.damage.any()) {
            ManifestPicture &entry = manifest.pictures[std::size_t(i)];
            entry.damage = damageText(encoded.damage, entry.width, entry.height);
            warn(
                QStringLiteral("picture %1: %2 (exported as it decodes)").arg(i).arg(entry.damage));
        }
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

    QString reason;
    if (!AtomicFile::write(manifestPath, manifestToJson(manifest), &reason)) {
        error = cannotWrite(manifestPath, reason);
        return false;
    }
    return true;
}

} // namespace Cli
