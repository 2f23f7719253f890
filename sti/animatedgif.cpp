#include "animatedgif.h"

#include "picturegroups.h"
#include "sti.h"

#include <gif_lib.h>

#include <QImage>
#include <QRect>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace AnimatedGif {

namespace {

// Below this many pixels for each thread, waking a thread costs more than
// it saves (a pixel takes giflib about 12 ns).
constexpr qint64 PixelsPerThread = 4096;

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

// Where a giflib encoder's bytes go: into bytes while keeping. The encoders
// of frames write a header, a screen and a trailer like any GIF, which they
// drop: only the main stream keeps its own.
struct Sink
{
    QByteArray *bytes = nullptr;
    bool keeping = false;
};

int appendBytes(GifFileType *gif, const GifByteType *bytes, int length)
{
    const Sink *sink = static_cast<const Sink *>(gif->UserData);
    if (sink->keeping)
        sink->bytes->append(reinterpret_cast<const char *>(bytes), length);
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
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

struct MapFree
{
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

QString gifError(int code)
{
    const char *text = GifErrorString(code);
    return QStringLiteral("GIF: %1").arg(QString::fromLatin1(text ? text : "unknown error"));
}

// What every frame's encoder shares: the screen and its colours (which set
// the code size), the graphics control block of every frame, and the frames
// to take, the next untaken one counted up by whichever thread takes it.
struct FrameJob
{
    const Sti &document;
    const std::vector<int> &frames;
    QRect screen;
    const ColorMapObject *map;
    GifByteType control[4];
    int controlLength;
    std::vector<QByteArray> blocks; // a frame's encoded bytes, by frame
    std::vector<int> largestFirst;  // the frames in the order they are taken
    std::atomic<int> next{0};
    std::atomic<int> error{0}; // the first giflib error code, 0 for none

    void fail(int code)
    {
        int none = 0;
        error.compare_exchange_strong(none, code ? code : E_GIF_ERR_NOT_ENOUGH_MEM);
    }
};

// A giflib encoder with the screen set: header, screen descriptor and
// colour table written to sink.
GifHandle openEncoder(Sink &sink, const QRect &screen, const ColorMapObject *map, int &code)
{
    GifHandle gif(EGifOpen(&sink, appendBytes, &code));
    if (!gif)
        return {};
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), screen.width(), screen.height(), 8, 0, map) == GIF_ERROR) {
        code = gif->Error;
        return {};
    }
    return gif;
}

// One frame: its graphics control extension, image descriptor and pixels.
bool putFrame(GifFileType *gif, const FrameJob &job, int frame, std::vector<GifByteType> &row)
{
    const StiPicture &picture = job.document.picture(job.frames[std::size_t(frame)]);
    QImage pixels = picture.PeekBitmap();
    const bool empty = pixels.isNull() || picture.Width() <= 0 || picture.Height() <= 0;
    const int width = empty ? 1 : picture.Width();
    const int height = empty ? 1 : picture.Height();
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, job.controlLength, job.control) ==
            GIF_ERROR ||
        EGifPutImageDesc(gif, picture.OffsetX - job.screen.left(),
                         picture.OffsetY - job.screen.top(), width, height, false,
                         nullptr) == GIF_ERROR)
        return false;
    if (empty) {
        row.assign(1, 0);
        return EGifPutLine(gif, row.data(), 1) != GIF_ERROR;
    }
    // giflib masks the rows it is given in place: the rows of an image of
    // our own go to it as they are, those of one the picture keeps (being
    // edited) through a copy.
    if (!pixels.isDetached()) {
        row.resize(std::size_t(width));
        for (int y = 0; y < height; ++y) {
            std::memcpy(row.data(), pixels.constScanLine(y), std::size_t(width));
            if (EGifPutLine(gif, row.data(), width) == GIF_ERROR)
                return false;
        }
        return true;
    }
    GifByteType *line = pixels.bits();
    const qsizetype stride = pixels.bytesPerLine();
    for (int y = 0; y < height; ++y, line += stride)
        if (EGifPutLine(gif, line, width) == GIF_ERROR)
            return false;
    return true;
}

// Takes frames until none is left, each encoded into its own block by an
// encoder of this thread, opened once a frame is taken.
void encodeFrames(FrameJob &job)
{
    Sink sink;
    GifHandle gif;
    std::vector<GifByteType> row;
    const int count = int(job.frames.size());
    for (int taken = job.next++; taken < count && !job.error; taken = job.next++) {
        const int frame = job.largestFirst[std::size_t(taken)];
        int code = 0;
        if (!gif && !(gif = openEncoder(sink, job.screen, job.map, code))) {
            job.fail(code);
            return;
        }
        QByteArray &block = job.blocks[std::size_t(frame)];
        const StiPicture &picture = job.document.picture(job.frames[std::size_t(frame)]);
        // Pixels and codes of up to 12 bits, in blocks of 255 bytes.
        block.reserve(qsizetype(picture.Width()) * picture.Height() * 3 / 2 + 64);
        sink.bytes = &block;
        sink.keeping = true;
        const bool written = putFrame(gif.get(), job, frame, row);
        sink.keeping = false;
        if (!written) {
            job.fail(gif->Error);
            return;
        }
    }
}

// Encodes the job's frames on the calling thread and as many as helpers
// threads of the global pool more, as far as it has threads free: a busy
// pool leaves the work to the calling thread, which never waits for a
// thread to start.
void encodeFramesOnThreads(FrameJob &job, int helpers)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    QSemaphore finished;
    int started = 0;
    for (; started < helpers; ++started)
        if (!pool->tryStart([&job, &finished] {
                encodeFrames(job);
                finished.release();
            }))
            break;
    encodeFrames(job);
    finished.acquire(started);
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
    for (const int picture : options.pictures)
        if (picture < 0 || picture >= document.count()) {
            error = QStringLiteral("there is no picture %1 (the file has %2)")
                        .arg(picture)
                        .arg(document.count());
            return {};
        }
    const std::vector<int> frames =
        options.pictures.empty() ? framesOf(document, options.group) : options.pictures;
    if (frames.empty()) {
        error = options.group < 0 ? QStringLiteral("the file holds no pictures")
                                  : QStringLiteral("there is no group %1 (the file has %2)")
                                        .arg(options.group)
                                        .arg(groupCount(document));
        return {};
    }
    // The screen holds every frame at its offset.
    QRect screen;
    qint64 pixels = 0;
    for (int i : frames) {
        const StiPicture &picture = document.picture(i);
        screen |= QRect(picture.OffsetX, picture.OffsetY, std::max<int>(picture.Width(), 1),
                        std::max<int>(picture.Height(), 1));
        pixels += qint64(std::max<int>(picture.Width(), 1)) * std::max<int>(picture.Height(), 1);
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

    // The main stream: header, screen, colours and the loop extension, then
    // the frames' blocks in their order, then the trailer.
    QByteArray bytes;
    Sink sink{&bytes, true};
    int code = 0;
    GifHandle gif = map ? openEncoder(sink, screen, map.get(), code) : GifHandle();
    if (!gif) {
        error = gifError(map ? code : E_GIF_ERR_NOT_ENOUGH_MEM);
        return {};
    }
    // Loop for ever (the application extension browsers read).
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), 11,
                              reinterpret_cast<const GifByteType *>("NETSCAPE2.0")) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif.get()) == GIF_ERROR) {
        error = gifError(gif->Error);
        return {};
    }

    // Each frame clears its place when the next comes, as the game draws
    // every picture on a fresh background.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.DelayTime = (std::clamp(options.delayMs, 0, 655350) + 5) / 10;
    control.TransparentColor = 0;
    FrameJob job{document, frames, screen, map.get(), {}, 0, {}, {}};
    job.controlLength = int(EGifGCBToExtension(&control, job.control));
    job.blocks.resize(frames.size());
    // The largest frames first, so that no thread is left with a large one
    // when the others are done.
    job.largestFirst.resize(frames.size());
    std::iota(job.largestFirst.begin(), job.largestFirst.end(), 0);
    const auto pixelsOf = [&](int frame) {
        const StiPicture &picture = document.picture(frames[std::size_t(frame)]);
        return qint64(picture.Width()) * picture.Height();
    };
    std::stable_sort(job.largestFirst.begin(), job.largestFirst.end(),
                     [&](int a, int b) { return pixelsOf(a) > pixelsOf(b); });
    const int threads = options.threads > 0 ? options.threads : QThread::idealThreadCount();
    const qint64 worthwhile = std::max<qint64>(pixels / PixelsPerThread, 1);
    encodeFramesOnThreads(job,
                          int(std::min<qint64>({threads, qint64(frames.size()), worthwhile})) - 1);
    if (job.error) {
        error = gifError(job.error);
        return {};
    }
    qsizetype total = bytes.size() + 1;
    for (const QByteArray &block : job.blocks)
        total += block.size();
    bytes.reserve(total);
    for (const QByteArray &block : job.blocks)
        bytes.append(block);
    job.blocks.clear();
    if (EGifCloseFile(gif.release(), &code) == GIF_ERROR) {
        error = gifError(code);
        return {};
    }
    return bytes;
}

} // namespace AnimatedGif
