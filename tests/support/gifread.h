#pragma once
// A GIF file read whole by giflib, for tests that check what was written.

#include <QFile>
#include <QString>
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
