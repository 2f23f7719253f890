/*
 * Implements a picture that stores compressed pixels and decodes them lazily into a bitmap, while
 * a process-wide registry tracks each picture's slot and every decoded picture. Each constructor
 * except the Unlisted one registers the picture and the destructor unregisters it; taking,
 * releasing or moving a bitmap keeps the registry's decoded count in step. decode evicts decoded
 * pictures through Encode until fewer than DecodedLimit remain. Encode encodes a bitmap again only
 * when its cacheKey differs from the key saved at decode; otherwise it just drops the bitmap.
 * Literal-zero places travel with the picture: they are read from the stream while it is encoded,
 * kept beside a bitmap, and handed to the encoder.
 */
#include "stipicture.h"

#include "codec.h"
#include "pictureregistry.h"
#include "pictureregistry_p.h"
#include "stiformat.h"
#include "stiheader.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace {

// The int16 cast never wraps: 40000 becomes 32767 and -5 becomes 0.
std::int16_t clampSide(int v)
{
    return std::int16_t(std::clamp(v, 0, MaxPictureSide));
}

// The colour table of indexed bitmaps; falls back to the palette itself while
// no handle has been built (a new collection before its palette is loaded).
QList<QRgb> colourTableOf(const StiHeader &header)
{
    // The built table is preferred. Without it, all 256 entries are converted, ignoring peFlags,
    // so every call builds a fresh table.
    if (!header.PaletteHandle.isEmpty())
        return header.PaletteHandle;
    QList<QRgb> table;
    table.reserve(int(header.Palette.palPalEntry.size()));
    for (const StiPaletteEntry &e : header.Palette.palPalEntry)
        table.append(qRgb(e.peRed, e.peGreen, e.peBlue));
    return table;
}

} // namespace

StiPicture::StiPicture(StiHeader *header) : Header(header)
{
    PictureRegistryInternal::add(this, m_registrySlot);
}

StiPicture::StiPicture(StiHeader *header, const QImage &bitmap) : Header(header)
{
    PictureRegistryInternal::add(this, m_registrySlot);
    takeBitmap(bitmap);
}

// Built in place rather than through setEncoded: a load makes thousands, and
// registers their list as a whole.
StiPicture::StiPicture(Unlisted, StiHeader *header, QByteArray encoded, int width, int height)
    : Data(std::move(encoded)), Header(header), DataSize(std::int32_t(Data.size())),
      m_height(clampSide(height)), m_width(clampSide(width)), m_hasData(true),
      m_registrySlot(PictureRegistryInternal::InList)
{
}

StiPicture::StiPicture(StiHeader *header, QByteArray encoded, int width, int height)
    : StiPicture(Unlisted{}, header, std::move(encoded), width, height)
{
    PictureRegistryInternal::add(this, m_registrySlot);
}

// A width of 0 with height h gives h zero bytes, so (0, 5) holds 5 bytes; any other width gives an
// empty stream.
StiPicture::StiPicture(StiHeader *header, int width, int height)
    : StiPicture(header, QByteArray(width == 0 ? std::max(height, 0) : 0, '\0'), width, height)
{
}

StiPicture StiPicture::fromImage(StiHeader *header, const QImage &image,
                                 StiCodec::LiteralZeros literalZeros)
{
    // The places are sorted before encoding, but unlike setLiteralZeros duplicates are kept.
    std::sort(literalZeros.begin(), literalZeros.end());
    QSize size;
    QByteArray data = encodeImage(header, image, literalZeros, size);
    return StiPicture(header, std::move(data), size.width(), size.height());
}

StiPicture::StiPicture(const StiPicture &other)
    : Header(other.Header), OffsetX(other.OffsetX), OffsetY(other.OffsetY), KeyFrame(other.KeyFrame)
{
    PictureRegistryInternal::add(this, m_registrySlot);
    // Copying hands out the source's pixels, so the source is decoded.
    if (const QImage *bitmap = const_cast<StiPicture &>(other).GetBitmap()) {
        takeBitmap(*bitmap);
        // By now other holds a bitmap, so this returns its kept places, which decode filled from
        // its stream.
        keepLiteralZeros(other.literalZeros());
    }
}

StiPicture &StiPicture::operator=(const StiPicture &other)
{
    if (this == &other)
        return *this;
    // Pixels and sides are dropped first, so a source without pixels leaves this picture empty at
    // 0 x 0.
    releasePixels();
    m_width = m_height = 0;
    Header = other.Header;
    // GetBitmap may decode other, hence the cast of the const source; copying can therefore evict
    // another picture from the decoded set.
    if (const QImage *bitmap = const_cast<StiPicture &>(other).GetBitmap()) {
        takeBitmap(*bitmap);
        keepLiteralZeros(other.literalZeros());
    }
    OffsetX = other.OffsetX;
    OffsetY = other.OffsetY;
    KeyFrame = other.KeyFrame;
    // A copy is a picture of its own, without a record from a file.
    AnimationRecord = {};
    HasAnimationRecord = false;
    m_recordIndex = -1;
    return *this;
}

// A fresh slot is registered; takeOver moves pixels and fields, but the registry slot stays with
// other.
StiPicture::StiPicture(StiPicture &&other) noexcept
{
    PictureRegistryInternal::add(this, m_registrySlot);
    takeOver(other);
}

StiPicture &StiPicture::operator=(StiPicture &&other) noexcept
{
    if (this != &other) {
        // This picture's own bitmap leaves the decoded count before other's is handed over.
        releasePixels();
        takeOver(other);
    }
    return *this;
}

StiPicture::~StiPicture()
{
    // The members release themselves; only the registry needs telling.
    if (m_bitmap)
        PictureRegistryInternal::removeDecoded(this);
    // Pictures that left with their whole list, or are registered through
    // it, have nothing more to do.
    if (PictureRegistryInternal::slotOf(m_registrySlot) >= 0)
        PictureRegistryInternal::remove(m_registrySlot);
}

// Moves everything, pixels as they are: the decoded count is unchanged because
// the bitmap only changes hands. other is left without pixels.
void StiPicture::takeOver(StiPicture &other) noexcept
{
    OffsetX = other.OffsetX;
    OffsetY = other.OffsetY;
    KeyFrame = other.KeyFrame;
    Data = std::move(other.Data);
    DataSize = other.DataSize;
    m_bitmap = std::move(other.m_bitmap);
    Header = other.Header;
    AnimationRecord = other.AnimationRecord;
    HasAnimationRecord = other.HasAnimationRecord;
    // The registry tracks decoded pictures by address, so the entry moves from other to this.
    if (m_bitmap) {
        PictureRegistryInternal::removeDecoded(&other);
        PictureRegistryInternal::addDecoded(this);
    }
    m_width = other.m_width;
    m_height = other.m_height;
    m_hasData = other.m_hasData;
    m_decodedKey = other.m_decodedKey;
    m_literalZeros = std::move(other.m_literalZeros);
    m_recordIndex = other.m_recordIndex;

    // other is left empty for its destructor and later use; its offsets, KeyFrame and m_decodedKey
    // stay as they were.
    other.Data = QByteArray();
    other.DataSize = 0;
    other.m_hasData = false;
    other.m_width = other.m_height = 0;
    other.HasAnimationRecord = false;
    other.AnimationRecord = {};
    other.m_recordIndex = -1;
    other.m_literalZeros.reset();
}

void StiPicture::takeBitmap(const QImage &bitmap)
{
    if (bitmap.isNull())
        return;
    // A deep copy, so writes through this picture never reach the caller's image; m_decodedKey is
    // left alone, so the bitmap counts as changed.
    QImage copy = bitmap.copy();
    if (copy.isNull())
        return; // out of memory: the picture stays without pixels
    m_width = clampSide(copy.width());
    m_height = clampSide(copy.height());
    m_bitmap = std::make_unique<QImage>(std::move(copy));
    PictureRegistryInternal::addDecoded(this);
}

void StiPicture::releaseBitmap()
{
    if (!m_bitmap)
        return;
    m_bitmap.reset();
    PictureRegistryInternal::removeDecoded(this);
}

// The sides are kept; callers that want 0 x 0, such as operator= and ReadData, reset them.
void StiPicture::releasePixels()
{
    releaseBitmap();
    Data = QByteArray();
    DataSize = 0;
    m_hasData = false;
    m_literalZeros.reset();
}

// Any bitmap and kept literal zeros are dropped here, which is why Encode saves its zeros around
// this call.
void StiPicture::setEncoded(QByteArray data, int width, int height)
{
    releasePixels();
    Data = std::move(data);
    DataSize = std::int32_t(Data.size());
    m_hasData = true;
    m_width = clampSide(width);
    m_height = clampSide(height);
}

QImage *StiPicture::GetBitmap()
{
    // Decodes only with a stream and two positive sides, so a picture of width 0 returns nullptr.
    if (!m_bitmap && m_hasData && m_width > 0 && m_height > 0)
        decode();
    return m_bitmap.get();
}

void StiPicture::decode()
{
    // Bring the number of decoded pictures below the limit, lowest address
    // first. This picture holds no bitmap, so it is never chosen.
    while (DecodedCount() >= DecodedLimit)
        const_cast<StiPicture *>(PictureRegistryInternal::lowestDecoded())->Encode();
    StiCodec::LiteralZeros found;
    QImage image = decodeData(&found);
    keepLiteralZeros(std::move(found));
    if (image.isNull())
        return; // could not allocate: keep the compressed pixels
    // The saved key marks the bitmap as matching Data; any later write through QImage changes
    // cacheKey and makes bitmapChanged true.
    m_decodedKey = image.cacheKey();
    m_bitmap = std::make_unique<QImage>(std::move(image));
    PictureRegistryInternal::addDecoded(this);
}

void StiPicture::SetBitmap(const QImage &bitmap)
{
    if (bitmap.isNull())
        return;
    // Read before the bitmap changes: an encoded picture scans Data, a decoded one returns its
    // kept list.
    StiCodec::LiteralZeros kept = literalZeros();
    if (!m_bitmap) {
        takeBitmap(bitmap);
    } else {
        *m_bitmap = bitmap;
        m_width = clampSide(bitmap.width());
        m_height = clampSide(bitmap.height());
    }
    keepLiteralZeros(std::move(kept));
    m_decodedKey = 0; // no image has this key: changed whatever it holds
}

bool StiPicture::bitmapChanged() const
{
    // Without a stream, every state counts as changed.
    return !m_hasData || bitmapKey() != m_decodedKey;
}

StiCodec::LiteralZeros StiPicture::literalZeros() const
{
    // While encoded, the places are found in the stream on each call; a single page falls through
    // to the kept list.
    if (m_hasData && !(Header && Header->isSinglePage()) && !m_bitmap)
        return StiCodec::findLiteralZeros(Data, m_width, m_height);
    return keptLiteralZeros();
}

void StiPicture::setLiteralZeros(StiCodec::LiteralZeros places)
{
    // {7, 2, 7} is kept as {2, 7}.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    keepLiteralZeros(std::move(places));
}

void StiPicture::keepLiteralZeros(StiCodec::LiteralZeros places)
{
    // An empty list frees the storage, so the picture holds only a null pointer.
    m_literalZeros =
        places.empty() ? nullptr : std::make_unique<StiCodec::LiteralZeros>(std::move(places));
}

const StiCodec::LiteralZeros &StiPicture::keptLiteralZeros() const
{
    // A shared empty list lets the returned reference outlive the call when nothing is kept.
    static const StiCodec::LiteralZeros none;
    return m_literalZeros ? *m_literalZeros : none;
}

QImage StiPicture::decodeData(StiCodec::LiteralZeros *literalZeros,
                              StiCodec::StreamDamage *damage) const
{
    // A null image comes back for an empty stream or a zero side, before the codec is reached.
    if (!m_hasData || m_width <= 0 || m_height <= 0)
        return QImage();
    // A picture without Header is treated as indexed and decoded with an empty colour table.
    const bool singlePage = Header && Header->isSinglePage();
    return singlePage ? StiCodec::decodeHighColour(Data, m_width, m_height)
                      : StiCodec::decodeRle(Data, m_width, m_height,
                                            Header ? colourTableOf(*Header) : QList<QRgb>(),
                                            literalZeros, damage);
}

bool StiPicture::holdsItsSize() const
{
    // An indexed 10 x 4 picture needs at least 4 bytes, one per row, so 3 bytes fail; width 0
    // always passes.
    if (!m_hasData || m_bitmap || (Header && Header->isSinglePage()) || m_width == 0)
        return true;
    return DataSize >= m_height;
}

StiPicture StiPicture::storedCopy() const
{
    // Built through the registering constructor, so the copy gets its own slot and holds no
    // bitmap.
    StiPicture copy(Header);
    // Only a changed bitmap needs encoding; an unchanged one shares Data, since QByteArray copies
    // share bytes until written.
    if (m_bitmap && bitmapChanged()) {
        QSize size;
        QByteArray data = encodeImage(Header, *m_bitmap, keptLiteralZeros(), size);
        copy.setEncoded(std::move(data), size.width(), size.height());
        copy.keepLiteralZeros(keptLiteralZeros());
    } else if (m_hasData) {
        copy.setEncoded(Data, m_width, m_height);
    } else {
        // With neither a bitmap nor a stream, only the sides carry over.
        copy.m_width = m_width;
        copy.m_height = m_height;
    }
    copy.OffsetX = OffsetX;
    copy.OffsetY = OffsetY;
    copy.KeyFrame = KeyFrame;
    copy.AnimationRecord = AnimationRecord;
    copy.HasAnimationRecord = HasAnimationRecord;
    copy.m_recordIndex = m_recordIndex;
    return copy;
}

bool StiPicture::replaceIndex(std::uint8_t from, std::uint8_t to)
{
    // Single pages and pictures without a header have no indices to swap.
    if (from == to || !Header || Header->isSinglePage())
        return false;
    if (m_hasData && !bitmapChanged() && from != 0 && to != 0) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(Data.constData());
        const auto size = std::size_t(Data.size());
        // If from never occurs as a literal, Data and any bitmap stay as they are.
        if (!StiCodec::holdsLiteralIndex(bytes, size, m_width, m_height, from))
            return false;
        // A stream of its own: Data may view the bytes of the whole file.
        QByteArray changed(Data.constData(), Data.size());
        StiCodec::replaceLiteralIndex(reinterpret_cast<std::uint8_t *>(changed.data()), size,
                                      m_width, m_height, from, to);
        // A bitmap that matched the old stream no longer does, so it is dropped.
        releaseBitmap();
        Data = std::move(changed);
        return true;
    }
    // This path may decode, and so evict another picture; a bitmap that is not indexed cannot have
    // its indices swapped.
    QImage *bitmap = GetBitmap();
    if (!bitmap || bitmap->format() != QImage::Format_Indexed8)
        return false;
    const int width = bitmap->width();
    int first = 0;
    // Reading leaves the bitmap's key alone: a picture without the index
    // stays unchanged.
    while (first < bitmap->height() && !std::memchr(bitmap->constScanLine(first), from, width))
        ++first;
    if (first == bitmap->height())
        return false;
    // Rows before first are known to lack from; the first writable scanLine changes cacheKey, so
    // the picture counts as changed only once a row holding from is found.
    for (int y = first; y < bitmap->height(); ++y) {
        uchar *line = bitmap->scanLine(y);
        std::replace(line, line + width, uchar(from), uchar(to));
    }
    return true;
}

QImage StiPicture::PeekBitmap(StiCodec::StreamDamage *damage) const
{
    // Cleared first, so a decoded picture reports no damage.
    if (damage)
        *damage = StiCodec::StreamDamage();
    return m_bitmap ? *m_bitmap : decodeData(nullptr, damage);
}

void StiPicture::Encode()
{
    if (!m_bitmap)
        return;
    // An unchanged bitmap matches Data, so dropping it loses nothing.
    if (!bitmapChanged()) {
        releaseBitmap();
        return;
    }
    QSize size;
    QByteArray data = encodeImage(Header, *m_bitmap, keptLiteralZeros(), size);
    // setEncoded clears the kept places, so they are moved out here and restored after it.
    std::unique_ptr<StiCodec::LiteralZeros> literalZeros = std::move(m_literalZeros);
    releaseBitmap();
    setEncoded(std::move(data), size.width(), size.height());
    m_literalZeros = std::move(literalZeros);
}

QByteArray StiPicture::encodeImage(const StiHeader *header, QImage bitmap,
                                   const StiCodec::LiteralZeros &literalZeros, QSize &size)
{
    // The bitmap's own size is the true one; the file cannot hold more than
    // 16-bit sides.
    if (bitmap.width() > MaxPictureSide || bitmap.height() > MaxPictureSide)
        bitmap = bitmap.copy(0, 0, std::min(bitmap.width(), MaxPictureSide),
                             std::min(bitmap.height(), MaxPictureSide));
    // 40000 x 10 is cut to 32767 x 10, and size reports the cut size.
    size = bitmap.size();
    if (header && header->isSinglePage())
        return StiCodec::encodeHighColour(bitmap);
    // Other formats are mapped onto the header's colour table with threshold dithering.
    if (bitmap.format() != QImage::Format_Indexed8)
        bitmap = bitmap.convertToFormat(QImage::Format_Indexed8,
                                        header ? colourTableOf(*header) : QList<QRgb>(),
                                        Qt::ThresholdDither | Qt::AvoidDither);
    return StiCodec::encodeRle(bitmap, literalZeros);
}

bool StiPicture::ReadData(QIODevice &stream)
{
    releasePixels();
    m_width = m_height = 0;
    // Reading seeks back and forth, so sequential streams are refused.
    if (!Header || !stream.isReadable() || stream.isSequential())
        return false;
    const std::int64_t fileSize = stream.size();
    if (Header->isSinglePage()) {
        const std::int64_t size = Header->TotalDataSize;
        // The page's words are read at the stream's current position.
        if (stream.pos() + size > fileSize)
            return false;
        QByteArray data(qsizetype(size), Qt::Uninitialized);
        if (stream.read(data.data(), size) != size)
            return false;
        // The page holds exactly two bytes per pixel: a short file's missing
        // pixels are black, bytes beyond the page are dropped.
        const QSize pageSize = StiFormat::singlePageSize(*Header);
        const qsizetype pageBytes = 2 * qsizetype(pageSize.width()) * pageSize.height();
        // A 4 x 3 page needs 24 bytes: 20 read are padded with zeros, and 30 are cut to 24.
        if (data.size() != pageBytes)
            data.resize(pageBytes, '\0');
        setEncoded(std::move(data), pageSize.width(), pageSize.height());
        OffsetX = OffsetY = 0;
        return true;
    }

    // Otherwise the stream sits on this picture's table entry, and its pixels lie at DataStart
    // plus the entry's position.
    std::uint8_t bytes[StiFormat::EntrySize];
    if (stream.read(reinterpret_cast<char *>(bytes), sizeof bytes) != qint64(sizeof bytes))
        return false;
    const StiFormat::SubImageEntry entry = StiFormat::parseEntry(bytes);
    if (entry.width < 0 || entry.height < 0 ||
        std::int64_t(entry.width) * entry.height > MaxPicturePixels)
        return false;
    // The sum is 64-bit, so a position near 4 GiB cannot wrap past the size check.
    const std::int64_t start = std::int64_t(Header->DataStart) + entry.position;
    if (start + entry.size > fileSize)
        return false;
    // The position after the entry is restored, so the next call reads the next entry.
    const std::int64_t back = stream.pos();
    QByteArray data(qsizetype(entry.size), Qt::Uninitialized);
    if (!stream.seek(start) || stream.read(data.data(), entry.size) != entry.size ||
        !stream.seek(back))
        return false;
    setEncoded(std::move(data), entry.width, entry.height);
    OffsetX = entry.offsetX;
    OffsetY = entry.offsetY;
    return true;
}

bool StiPicture::WriteData(QIODevice &stream) const
{
    // A picture without a stream writes nothing, and that counts as success.
    if (DataSize <= 0)
        return true;
    return stream.write(Data.constData(), DataSize) == DataSize;
}
