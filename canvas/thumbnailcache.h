#pragma once
// Small pictures of a document's pictures for the picture strip. They are
// made from each picture's pixels without decoding it into the document (its
// registry of decoded pictures stays for the pictures being edited) and kept
// in a cache bounded by bytes, least recently used out first, so that a long
// document costs only the thumbnails in sight.

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QList>
#include <QRgb>
#include <cstdint>

class Sti;
class StiPicture;

class ThumbnailCache
{
public:
    // side: the square every thumbnail fits into. budget: bytes of
    // thumbnail pixels the cache may hold.
    explicit ThumbnailCache(int side = 48, qsizetype budget = qsizetype(4) << 20);

    int side() const { return m_side; }

    // The thumbnail of picture index (Format_RGB32, at most side x side,
    // small pictures enlarged by a whole factor); null for a picture without
    // pixels or an index outside the document. A cached thumbnail is used
    // while it still shows the picture's present pixels and palette.
    QImage thumbnail(const Sti &document, int index);

    void clear();

    qsizetype bytes() const { return m_cache.totalCost(); }
    qsizetype peakBytes() const { return m_peakBytes; }
    // How many thumbnails have been made since construction.
    int made() const { return m_made; }

private:
    // What a thumbnail was made from. The stream is held, not copied, so
    // its bytes stay alive and cannot be mistaken for a later stream that
    // happens to get the same address.
    struct Entry
    {
        QImage image;
        qint64 bitmapKey = 0;
        QByteArray data;
        bool showsPicture(const StiPicture &picture) const;
    };

    QImage make(const StiPicture &picture) const;

    int m_side;
    QCache<int, Entry> m_cache;
    QList<QRgb> m_palette;       // the palette the cached thumbnails were made with
    std::uint64_t m_loadKey = 0; // the document's load they were made from
    qsizetype m_peakBytes = 0;
    int m_made = 0;
};

// The size of a picture of size source inside a square of side: reduced to
// fit, or enlarged by the largest whole factor that fits (at most 8).
QSize ThumbnailSize(QSize source, int side);
