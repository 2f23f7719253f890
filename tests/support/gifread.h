#pragma once
// A GIF file read whole by giflib, for tests that check what was written.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>

struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

// The file at path with every frame read; null when giflib cannot read it.
inline Gif readGif(const QString &path)
{
    int error = 0;
    Gif gif(DGifOpenFileName(QFile::encodeName(path).constData(), &error));
    if (gif && DGifSlurp(gif.get()) != GIF_OK)
        gif.reset();
    return gif;
}

// The GIF in bytes, read whole before this returns; null when giflib cannot
// read it.
inline Gif readGif(const QByteArray &bytes)
{
    struct Reader
    {
        const QByteArray &bytes;
        qsizetype at = 0;
    } reader{bytes};
    const auto read = [](GifFileType *gif, GifByteType *into, int length) {
        Reader &r = *static_cast<Reader *>(gif->UserData);
        const int available = int(std::min<qsizetype>(length, r.bytes.size() - r.at));
        std::memcpy(into, r.bytes.constData() + r.at, std::size_t(available));
        r.at += available;
        return available;
    };
    int error = 0;
    Gif gif(DGifOpen(&reader, read, &error));
    if (gif && DGifSlurp(gif.get()) != GIF_OK)
        gif.reset();
    if (gif)
        gif->UserData = nullptr; // the reader is gone once this returns
    return gif;
}
