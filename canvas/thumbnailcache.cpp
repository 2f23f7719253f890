/*
 * Builds scaled copies of a document's pictures and caches them by picture index. thumbnail drops
 * every entry when the palette or the load key changes. It reuses an entry only if showsPicture
 * matches: a decoded picture by its bitmap key, an encoded one by the same stream bytes. Otherwise
 * make stretches PeekBitmap to ThumbnailSize, and the result is stored at a cost in bytes.
 */
#include "thumbnailcache.h"

#include "canvas/drawing.h"

#include "sti/sti.h"

#include <algorithm>
#include <cmath>

QSize ThumbnailSize(QSize source, int side)
{
    // An empty size makes make return a null image.
    if (source.isEmpty() || side <= 0)
        return QSize();
    const int larger = std::max(source.width(), source.height());
    if (larger <= side) {
        // Example: 10x6 into 48 gives 48 / 10 = 4, so 40x24; 4x4 gives 12, held to 8, so 32x32.
        const int factor = std::clamp(side / larger, 1, 8);
        return source * factor;
    }
    // Example: 100x50 into 48 scales by 0.48 to 48x24; a 1000x1 picture would round to 0 high and
    // is held at 1.
    const double scale = double(side) / larger;
    return QSize(std::max(1, int(std::lround(source.width() * scale))),
                 std::max(1, int(std::lround(source.height() * scale))));
}

ThumbnailCache::ThumbnailCache(int side, qsizetype budget) : m_side(side), m_cache(budget) {}

bool ThumbnailCache::Entry::showsPicture(const StiPicture &picture) const
{
    if (picture.isDecoded())
        return bitmapKey != 0 && bitmapKey == picture.bitmapKey();
    // A picture that is neither decoded nor encoded never matches, so it is remade on each call.
    return bitmapKey == 0 && picture.isEncoded() && data.constData() == picture.Data.constData() &&
           data.size() == picture.Data.size();
}

QImage ThumbnailCache::make(const StiPicture &picture) const
{
    const QImage pixels = picture.PeekBitmap();
    const QSize size = ThumbnailSize(pixels.size(), m_side);
    return size.isEmpty() ? QImage() : drawing::stretched(pixels, size);
}

QImage ThumbnailCache::thumbnail(const Sti &document, int index)
{
    if (index < 0 || index >= document.count())
        return QImage();
    // A new palette recolours every picture; a new file's pixel data may lie
    // where the old one's did.
    if (document.Header.PaletteHandle != m_palette || document.loadKey() != m_loadKey) {
        m_cache.clear();
        m_palette = document.Header.PaletteHandle;
        m_loadKey = document.loadKey();
    }
    const StiPicture &picture = document.picture(index);
    // Looking an entry up in a QCache also makes it the most recently used.
    if (const Entry *cached = m_cache.object(index); cached && cached->showsPicture(picture))
        return cached->image;

    auto entry = std::make_unique<Entry>();
    entry->image = make(picture);
    if (picture.isDecoded())
        entry->bitmapKey = picture.bitmapKey();
    else
        entry->data = picture.Data;
    ++m_made;
    // Copied out before the insert, because QCache may delete the entry, for example when its cost
    // exceeds the budget.
    const QImage image = entry->image;
    // Every entry costs at least a little, so that pictures without pixels
    // cannot fill the cache without bound.
    const qsizetype cost = std::max<qsizetype>(image.sizeInBytes(), 64);
    // Example: a null image costs 0 bytes and is charged 64.
    m_cache.insert(index, entry.release(), cost);
    // Read after the insert, so entries evicted by it are not counted.
    m_peakBytes = std::max(m_peakBytes, m_cache.totalCost());
    return image;
}

void ThumbnailCache::clear()
{
    m_cache.clear();
}
