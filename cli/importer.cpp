#include "exchange.h"
#include "manifest.h"
#include "progress.h"
#include "workers.h"

#include "colour/matching.h"
#include "colour/palettefiles.h"
#include "sti/atomicfile.h"
#include "sti/picturefile.h"
#include "sti/sti.h"
#include "sti/stiwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <optional>

namespace Cli {

namespace {

// True when every colour of the image's table is the palette entry of the
// same index, so that its indices can be kept as they are.
bool usesPalette(const QImage &image, const QList<QRgb> &palette)
{
    const QList<QRgb> table = image.colorTable();
    if (table.size() > palette.size())
        return false;
    for (qsizetype i = 0; i < table.size(); ++i)
        if ((table[i] & 0x00FFFFFFu) != (palette[i] & 0x00FFFFFFu))
            return false;
    return true;
}

// The picture's palette indices. Images on the document palette keep their
// indices; any other is matched to the palette as a pasted bitmap is, and its
// fully transparent pixels become index 0, the transparent index.
QImage toIndices(const QImage &image, const StiHeader &header)
{
    if (image.format() == QImage::Format_Indexed8 && usesPalette(image, header.PaletteHandle))
        return image;
    if ((image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) &&
        usesPalette(image, header.PaletteHandle))
        return image.convertToFormat(QImage::Format_Indexed8);
    QImage indices = MatchToPalette(image, header);
    if (image.hasAlphaChannel()) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            uchar *out = indices.scanLine(y);
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(in[x]) == 0)
                    out[x] = 0;
        }
    }
    return indices;
}

// Picture files up to this size are read in one piece: more than the
// largest an export writes (16 Mi pixels, one byte each, uncompressed).
constexpr qint64 WholeFileLimit = qint64(64) << 20;

// Why a picture of size cannot go into a file of header's kind; empty when
// it can.
QString sizeProblem(QSize size, const StiHeader &header)
{
    if (size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        return QStringLiteral(": %1 x %2 pixels is too large; a picture is at most %3 x %3")
            .arg(size.width())
            .arg(size.height())
            .arg(MaxPictureSide);
    if (!header.isSinglePage() && std::int64_t(size.width()) * size.height() > MaxPicturePixels)
        return QStringLiteral(": %1 x %2 pixels is too large; an indexed picture holds at most "
                              "%3 pixels")
            .arg(size.width())
            .arg(size.height())
            .arg(MaxPicturePixels);
    return QString();
}

// Reads manifest entry index's image, checked and in the form the header's
// kind encodes (palette indices for an indexed file).
bool readImage(const QDir &dir, int index, const ManifestPicture &entry, const StiHeader &header,
               QImage &out, QString &error)
{
    const QString where = QStringLiteral("picture %1 (%2)").arg(index).arg(entry.file);
    const QString path = dir.filePath(entry.file);
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // Only a regular file holds a picture: a device or a pipe could be read
    // forever.
    if (!opened || file.isSequential()) {
        error =
            where + (!opened && QFileInfo(path).isFile()
                         ? QStringLiteral(": cannot read the image (%1)").arg(file.errorString())
                         : QStringLiteral(": the file is missing"));
        return false;
    }
    // Read whole and decoded from memory: the image library's reader would
    // ask the file system for the same bytes a dozen times in small pieces.
    // A file larger than any picture's is left to the library, which reads
    // only what it needs of it.
    const bool whole = file.size() <= WholeFileLimit;
    QByteArray bytes;
    if (whole) {
        bytes = file.readAll();
        file.close();
    }
    // Sizes are checked before decoding when the file tells them up front.
    // A picture must have the size its manifest gives: an image of another
    // size is another picture, taken perhaps from another export.
    const auto sizeError = [&](QSize size) {
        QString problem = sizeProblem(size, header);
        if (problem.isEmpty() && size != QSize(entry.width, entry.height))
            problem = QStringLiteral(": the image is %1 x %2 pixels, but manifest.json gives %3 "
                                     "x %4")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(entry.width)
                          .arg(entry.height);
        return problem;
    };
    QString sizeProblemFound;
    const auto check = [&](QSize size) {
        sizeProblemFound = sizeError(size);
        return sizeProblemFound;
    };
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(whole ? static_cast<QIODevice *>(&buffer) : &file);
    QString reason;
    const QImage image = PictureFile::read(reader, reason, check);
    if (!sizeProblemFound.isEmpty()) {
        error = where + sizeProblemFound;
        return false;
    }
    if (image.isNull()) {
        error = where + QStringLiteral(": cannot read the image (%1)").arg(reason);
        return false;
    }
    if (const QString problem = sizeError(image.size()); !problem.isEmpty()) {
        error = where + problem;
        return false;
    }
    out = header.isSinglePage() ? image : toIndices(image, header);
    return true;
}

// The part of reading manifest entry index that may run on any thread: its
// image, when it names one.
bool readPictureImage(const QDir &dir, int index, const ManifestPicture &entry,
                      const StiHeader &header, QImage &image, QString &error)
{
    if (entry.file.isEmpty() && header.isSinglePage()) {
        error = QStringLiteral("picture %1: a single page needs its image \"file\"").arg(index);
        return false;
    }
    return entry.file.isEmpty() || readImage(dir, index, entry, header, image, error);
}

// Manifest entry as a picture of the file, held only until it is written.
StiPicture toPicture(const ManifestPicture &entry, StiHeader &header, const QImage &image)
{
    StiPicture picture = entry.file.isEmpty()
                             ? StiPicture(&header, entry.width, entry.height)
                             : StiPicture::fromImage(&header, image, entry.literalZeros);
    picture.OffsetX = entry.offsetX;
    picture.OffsetY = entry.offsetY;
    picture.KeyFrame = entry.keyFrame;
    picture.HasAnimationRecord = entry.hasRecord;
    picture.AnimationRecord = entry.record;
    return picture;
}

// Keeps an import within the pixel data a file can hold before the disk is
// filled: once an image's encoded size is known, it counts at once for every
// later entry that names the same image (with the same literal zeros), so a
// manifest listing one large image thousands of times fails at its first.
class DataBudget
{
public:
    explicit DataBudget(const std::vector<ManifestPicture> &pictures)
    {
        m_keys.reserve(pictures.size());
        for (const ManifestPicture &p : pictures) {
            QString key = p.file;
            if (!key.isEmpty() && !p.literalZeros.empty())
                key += QLatin1Char('\n') +
                       QString::fromLatin1(
                           QByteArray::fromRawData(
                               reinterpret_cast<const char *>(p.literalZeros.data()),
                               qsizetype(p.literalZeros.size() * sizeof(std::uint32_t)))
                               .toHex());
            if (!key.isEmpty())
                ++m_images[key].remaining;
            m_keys.push_back(std::move(key));
        }
    }

    // Counts entry index's encoded size; false when the pictures so far and
    // those known to come need more data than a file holds.
    bool take(std::size_t index, std::uint64_t size)
    {
        const QString &key = m_keys[index];
        if (key.isEmpty()) {
            m_projected += size;
        } else {
            Image &image = m_images[key];
            --image.remaining;
            if (!image.known) {
                image.known = true;
                m_projected += size * (1 + std::uint64_t(image.remaining));
            } else {
                m_projected += size - image.size; // the image may have changed meanwhile
            }
            image.size = size;
        }
        return m_projected <= StiWriter::MaxDataBytes;
    }

private:
    struct Image
    {
        int remaining = 0;
        bool known = false;
        std::uint64_t size = 0;
    };
    std::vector<QString> m_keys;
    QHash<QString, Image> m_images;
    std::uint64_t m_projected = 0;
};

// How many pictures may wait, read and encoded, for the writing: many small
// ones keep every core busy between hand-overs, a few large ones bound the
// memory (about 64 MiB of pixels of the largest picture).
int picturesAhead(const Manifest &manifest, int jobs)
{
    std::int64_t largest = 1;
    for (const ManifestPicture &p : manifest.pictures)
        largest = std::max(largest, std::int64_t(p.width) * p.height);
    return int(std::clamp<std::int64_t>((std::int64_t(64) << 20) / largest, 2 * jobs, 256));
}

// Writes the file to out picture by picture, in order. The images are read
// and encoded on every thread of the batch, ahead of the writing by no more
// than picturesAhead, so that memory stays bounded whatever the number and
// size of the pictures.
bool writeFile(QIODevice &out, const QDir &dir, const Manifest &manifest, StiHeader &header,
               const Batch &batch, QString &error)
{
    const int count = int(manifest.pictures.size());
    // Animations carry records; a collection keeps the ones it came with.
    const bool records =
        header.isAnimation() || (header.TypeCode == MultiPage &&
                                 std::any_of(manifest.pictures.begin(), manifest.pictures.end(),
                                             [](const ManifestPicture &p) { return p.hasRecord; }));
    StiWriter writer(out, header);
    if (!writer.begin(count, records)) {
        error = writer.errorString();
        return false;
    }
    if (batch.progress)
        batch.progress->addTotal(count);
    struct Read
    {
        bool ok = false;
        std::optional<StiPicture> picture;
        QString error;
    };
    Workers &workers = batch.workers ? *batch.workers : Workers::serial();
    const auto readAhead = [&](int i) {
        const Workers::Core core(workers);
        Read read;
        const ManifestPicture &entry = manifest.pictures[std::size_t(i)];
        QImage image;
        read.ok = readPictureImage(dir, i, entry, header, image, read.error);
        if (read.ok)
            read.picture.emplace(toPicture(entry, header, image));
        if (batch.progress)
            batch.progress->advance();
        return read;
    };
    DataBudget budget(manifest.pictures);
    const auto add = [&](int i, Read &read) {
        if (!read.ok) {
            error = read.error;
            return false;
        }
        const StiPicture &picture = *read.picture;
        if (!budget.take(std::size_t(i), std::uint64_t(picture.DataSize))) {
            error = StiWriter::tooMuchData();
            return false;
        }
        // The manifest lists the pictures in the order of their records.
        if (!writer.add(picture, true)) {
            error = writer.errorString();
            return false;
        }
        return true;
    };
    if (!workers.inOrder(count, picturesAhead(manifest, workers.jobs()), readAhead, add))
        return false;
    if (!writer.finish()) {
        error = writer.errorString();
        return false;
    }
    return true;
}

} // namespace

bool importSti(const QString &folder, const QString &outPath, QString &error, const Batch &batch)
{
    const QDir dir(folder);
    QFile manifestFile(dir.filePath(QStringLiteral("manifest.json")));
    if (!manifestFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1 (%2)")
                    .arg(manifestFile.fileName(), manifestFile.errorString());
        return false;
    }
    Manifest manifest;
    if (!manifestFromJson(manifestFile.readAll(), manifest, error)) {
        error = QStringLiteral("manifest.json: ") + error;
        return false;
    }

    // The palette, read as the editor reads palette files (any of its formats).
    Sti palette;
    palette.New(MultiPage);
    if (!manifest.palette.isEmpty()) {
        QString reason;
        const QString path = dir.filePath(manifest.palette);
        switch (loadPaletteFile(palette, path, &reason)) {
        case PaletteFileResult::Ok:
            break;
        case PaletteFileResult::CannotOpen:
            error = QStringLiteral("palette %1: the file is missing or cannot be opened")
                        .arg(manifest.palette);
            return false;
        case PaletteFileResult::ShortRead:
            error = QStringLiteral("palette %1: the file ends before its 768 bytes of colours")
                        .arg(manifest.palette);
            return false;
        default:
            error = QStringLiteral("palette %1: %2").arg(manifest.palette, reason);
            return false;
        }
    }

    StiHeader header = palette.Header;
    forEachHeaderField(header, manifest, [](auto &to, const auto &from) { to = from; });

    error.clear();
    QString reason;
    if (!AtomicFile::write(
            outPath,
            [&](QIODevice &out) { return writeFile(out, dir, manifest, header, batch, error); },
            &reason)) {
        // A picture's own fault, or else the device's.
        if (error.isEmpty())
            error = cannotWrite(outPath, reason);
        return false;
    }
    return true;
}

} // namespace Cli
