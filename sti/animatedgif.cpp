#include "animatedgif.h"

#include "picturegroups.h"
#include "sti.h"

#include <gif_lib.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace AnimatedGif {

namespace {

// The indices of the pictures that become frames; empty when group does not
// exist.
std::vector<int> framesOf(const Sti &document, int group)
{
    const std::vector<int> groups = pictureGroups(document);
    std::vector<int> frames;
    for (int i = 0; i < int(groups.size()); ++i)
        if (group < 0 || groups[std::size_t(i)] == group)
            frames.push_back(i);
    return frames;
}

int appendBytes(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFree
{
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

QString gifError(int code)
{
    const char *text = GifErrorString(code);
    return QStringLiteral("GIF: %1").arg(QString::fromLatin1(text ? text : "unknown error"));
}

} // namespace

int groupCount(const Sti &document)
{
    const std::vector<int> groups = pictureGroups(document);
    return groups.empty() ? 0 : groups.back() + 1;
}

QByteArray encode(const Sti &document, const Options &options, QString &error)
{
    if (document.Header.isSinglePage()) {
        error = QStringLiteral("a single page (type code 4) is no animation");
        return {};
    }
    const std::vector<int> frames = framesOf(document, options.group);
    if (frames.empty()) {
        error = options.group < 0 ? QStringLiteral("the file holds no pictures")
                                  : QStringLiteral("there is no group %1 (the file has %2)")
                                        .arg(options.group)
                                        .arg(groupCount(document));
        return {};
    }
    // The screen holds every frame at its offset.
    QRect screen;
    for (int i : frames) {
        const StiPicture &picture = document.picture(i);
        screen |= QRect(picture.OffsetX, picture.OffsetY, std::max<int>(picture.Width(), 1),
                        std::max<int>(picture.Height(), 1));
    }
    constexpr int MaxSide = std::numeric_limits<std::uint16_t>::max();
    if (screen.width() > MaxSide || screen.height() > MaxSide) {
        error = QStringLiteral("the frames at their offsets span %1 x %2 pixels; GIF allows %3")
                    .arg(screen.width())
                    .arg(screen.height())
                    .arg(MaxSide);
        return {};
    }

    GifColorType colours[256] = {};
    const QList<QRgb> &palette = document.Header.PaletteHandle;
    for (qsizetype i = 0; i < std::min<qsizetype>(palette.size(), 256); ++i)
        colours[i] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                      GifByteType(qBlue(palette[i]))};
    const std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(256, colours));

    QByteArray bytes;
    int code = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, appendBytes, &code));
    if (!gif || !map) {
        error = gifError(gif ? E_GIF_ERR_NOT_ENOUGH_MEM : code);
        return {};
    }
    EGifSetGifVersion(gif.get(), true);
    const auto failed = [&] {
        error = gifError(gif->Error);
        return QByteArray();
    };
    if (EGifPutScreenDesc(gif.get(), screen.width(), screen.height(), 8, 0, map.get()) == GIF_ERROR)
        return failed();
    // Loop for ever (the application extension browsers read).
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), 11,
                              reinterpret_cast<const GifByteType *>("NETSCAPE2.0")) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
        return failed();

    // Each frame clears its place when the next comes, as the game draws
    // every picture on a fresh background.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.DelayTime = (std::clamp(options.delayMs, 0, 655350) + 5) / 10;
    control.TransparentColor = 0;
    GifByteType controlBytes[4];
    const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
    // giflib takes rows as writable buffers: each goes through one of ours.
    std::vector<GifByteType> row;
    for (int i : frames) {
        const StiPicture &picture = document.picture(i);
        const QImage pixels = picture.PeekBitmap();
        const bool empty = pixels.isNull() || picture.Width() <= 0 || picture.Height() <= 0;
        const int width = empty ? 1 : picture.Width();
        const int height = empty ? 1 : picture.Height();
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(controlLength), controlBytes) ==
                GIF_ERROR ||
            EGifPutImageDesc(gif.get(), picture.OffsetX - screen.left(),
                             picture.OffsetY - screen.top(), width, height, false,
                             nullptr) == GIF_ERROR)
            return failed();
        row.assign(std::size_t(width), 0);
        for (int y = 0; y < height; ++y) {
            if (!empty)
                std::memcpy(row.data(), pixels.constScanLine(y), std::size_t(width));
            if (EGifPutLine(gif.get(), row.data(), width) == GIF_ERROR)
                return failed();
        }
    }
    GifFileType *done = gif.release();
    if (EGifCloseFile(done, &code) == GIF_ERROR) {
        error = gifError(code);
        return {};
    }
    return bytes;
}

} // namespace AnimatedGif
