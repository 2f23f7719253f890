#include "exchange.h"
#include "manifest.h"

#include "colour/matching.h"
#include "colour/palettefiles.h"
#include "sti/animationrecords.h"
#include "sti/atomicfile.h"
#include "sti/codec.h"
#include "sti/sti.h"
#include "sti/stiformat.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <limits>

namespace Cli {

namespace {

// One picture ready to be written: its compressed pixels and table entry.
struct EncodedPicture
{
    int width = 0;
    int height = 0;
    const ManifestPicture *source = nullptr;
    QByteArray data;
};

// The pixel rows of a picture without pixels: a width of 0 still has its
// rows, each just the end-of-row byte.
QByteArray emptyRows(int width, int height)
{
    return width == 0 ? QByteArray(height, '\0') : QByteArray();
}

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

// A manifest may list places in any order; the encoder takes them sorted.
StiCodec::LiteralZeros sortedPlaces(StiCodec::LiteralZeros places)
{
    std::sort(places.begin(), places.end());
    return places;
}

bool readPicture(const QDir &dir, int index, const ManifestPicture &entry, const StiHeader &header,
                 EncodedPicture &out, QString &error)
{
    out.source = &entry;
    if (entry.file.isEmpty() && header.isSinglePage()) {
        error = QStringLiteral("picture %1: a single page needs its image \"file\"").arg(index);
        return false;
    }
    if (entry.file.isEmpty()) {
        out.width = entry.width;
        out.height = entry.height;
        out.data = emptyRows(entry.width, entry.height);
        return true;
    }
    const QString where = QStringLiteral("picture %1 (%2)").arg(index).arg(entry.file);
    const QString path = dir.filePath(entry.file);
    if (!QFileInfo(path).isFile()) {
        error = where + QStringLiteral(": the file is missing");
        return false;
    }
    QImageReader reader(path);
    // Sizes are checked before decoding when the file tells them up front.
    const auto checkSize = [&](QSize size) {
        if (size.width() > MaxPictureSide || size.height() > MaxPictureSide) {
            error = where + QStringLiteral(": %1 x %2 pixels is too large; a picture is at most "
                                           "%3 x %3")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(MaxPictureSide);
            return false;
        }
        if (!header.isSinglePage() &&
            std::int64_t(size.width()) * size.height() > MaxPicturePixels) {
            error = where + QStringLiteral(": %1 x %2 pixels is too large; an indexed picture "
                                           "holds at most %3 pixels")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(MaxPicturePixels);
            return false;
        }
        return true;
    };
    if (reader.size().isValid() && !checkSize(reader.size()))
        return false;
    QImage image = reader.read();
    if (image.isNull()) {
        error = where + QStringLiteral(": cannot read the image (%1)").arg(reader.errorString());
        return false;
    }
    if (!checkSize(image.size()))
        return false;
    out.width = image.width();
    out.height = image.height();
    out.data = header.isSinglePage() ? StiCodec::encodeHighColour(image)
                                     : StiCodec::encodeRle(toIndices(image, header),
                                                           sortedPlaces(entry.literalZeros));
    return true;
}

// Records as they came when every picture still carries its own and agrees
// with its key-frame flag; otherwise the key-frame bytes are rebuilt from the
// flags and the other bytes kept, as the editor does after changes.
QByteArray animationRecords(const std::vector<EncodedPicture> &pictures)
{
    const std::size_t n = pictures.size();
    QByteArray out(qsizetype(16 * n), '\0');
    auto *bytes = reinterpret_cast<std::uint8_t *>(out.data());
    bool asRead = true;
    std::vector<char> keyFrames(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ManifestPicture &p = *pictures[i].source;
        if (p.hasRecord)
            std::memcpy(bytes + 16 * i, p.record.data(), 16);
        keyFrames[i] = p.keyFrame;
        if (!p.hasRecord || AnimationRecords::isKeyFrame(p.record.data()) != p.keyFrame)
            asRead = false;
    }
    if (!asRead) {
        std::unique_ptr<bool[]> flags(new bool[n ? n : 1]);
        for (std::size_t i = 0; i < n; ++i)
            flags[i] = keyFrames[i];
        AnimationRecords::setKeyFrameGroups(bytes, n, flags.get());
    }
    return out;
}

// The file: header, palette and table (indexed kinds), pixel data, and the
// animation records, laid out as the editor writes them.
bool serialise(StiHeader header, const std::vector<EncodedPicture> &pictures, QByteArray &out,
               QString &error)
{
    using namespace StiFormat;
    const bool singlePage = header.isSinglePage();
    std::uint64_t total = 0;
    for (const EncodedPicture &p : pictures)
        total += std::uint64_t(p.data.size());
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        error = QStringLiteral("the pictures need more than 4 GiB of data, more than a file holds");
        return false;
    }
    header.TotalDataSize = std::uint32_t(total);
    if (singlePage) {
        // The header's size must describe the page whenever it could not
        // otherwise be told from the data size.
        const QSize page(pictures.front().width, pictures.front().height);
        if (singlePageSize(header) != page) {
            header.FileWidth = std::int16_t(page.width());
            header.FileHeight = std::int16_t(page.height());
        }
    }
    const int count = int(pictures.size());
    const qsizetype prefix = singlePage ? HeaderSize : qsizetype(dataStart(count));
    // Animations carry records; a collection keeps the ones it came with.
    const bool withRecords =
        header.isAnimation() ||
        (header.TypeCode == MultiPage &&
         std::any_of(pictures.begin(), pictures.end(),
                     [](const EncodedPicture &p) { return p.source->hasRecord; }));
    const qsizetype records = withRecords ? 16 * qsizetype(count) : 0;
    out = QByteArray(prefix + qsizetype(total) + records, '\0');
    auto *bytes = reinterpret_cast<std::uint8_t *>(out.data());
    serialiseHeader(header, singlePage ? SinglePageGreenMaskLow : std::int16_t(count), bytes);
    if (!singlePage) {
        for (int i = 0; i < PaletteColours; ++i) {
            const StiPaletteEntry &e = header.Palette.palPalEntry[std::size_t(i)];
            bytes[PaletteOffset + 3 * i] = e.peRed;
            bytes[PaletteOffset + 3 * i + 1] = e.peGreen;
            bytes[PaletteOffset + 3 * i + 2] = e.peBlue;
        }
    }
    std::uint32_t position = 0;
    for (int i = 0; i < count; ++i) {
        const EncodedPicture &p = pictures[std::size_t(i)];
        if (!singlePage) {
            SubImageEntry e;
            e.position = position;
            e.size = std::uint32_t(p.data.size());
            e.offsetX = p.source->offsetX;
            e.offsetY = p.source->offsetY;
            e.height = std::int16_t(p.height);
            e.width = std::int16_t(p.width);
            serialiseEntry(e, bytes + TableOffset + EntrySize * i);
        }
        std::memcpy(bytes + prefix + position, p.data.constData(), std::size_t(p.data.size()));
        position += std::uint32_t(p.data.size());
    }
    if (records) {
        const QByteArray r = animationRecords(pictures);
        std::memcpy(bytes + prefix + total, r.constData(), std::size_t(r.size()));
    }
    return true;
}

} // namespace

bool importSti(const QString &folder, const QString &outPath, QString &error)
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

    std::vector<EncodedPicture> pictures(manifest.pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (!readPicture(dir, int(i), manifest.pictures[i], header, pictures[i], error))
            return false;

    QByteArray bytes;
    if (!serialise(header, pictures, bytes, error))
        return false;
    QString reason;
    if (!AtomicFile::write(outPath, bytes, &reason)) {
        error = cannotWrite(outPath, reason);
        return false;
    }
    return true;
}

} // namespace Cli
