#pragma once
// One picture of an STI document. It keeps its pixels compressed (Data) and
// decodes them into a bitmap on demand (GetBitmap); at most 32 pictures of the whole process
// hold a decoded bitmap at a time (see pictureregistry.h).

#include "literalzeros.h"

#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>

class QIODevice;
class StiHeader;
namespace StiCodec {
struct StreamDamage;
}

// Indexed pictures larger than this (in pixels) are refused when reading and
// writing files: a few bytes of stream could otherwise ask for gigabytes.
constexpr std::int64_t MaxPicturePixels = std::int64_t(1) << 24;
// Picture sizes and offsets are signed 16-bit values in the file.
constexpr int MaxPictureSide = 32767;

class StiPicture
{
    // Only a document's load names it: it registers its list as a whole.
    struct Unlisted
    {
    };

public:
    explicit StiPicture(StiHeader *header);
    StiPicture(StiHeader *header, const QImage &bitmap);
    // A picture of pixels already encoded for header's kind (see Data).
    StiPicture(StiHeader *header, QByteArray encoded, int width, int height);
    StiPicture(Unlisted, StiHeader *header, QByteArray encoded, int width, int height);
    // A picture of width x height without pixels, transparent throughout: no
    // data, except that a width of 0 keeps its rows as end-of-row bytes.
    StiPicture(StiHeader *header, int width, int height);
    // The image encoded for header's kind (an indexed kind takes the image's
    // bytes as palette indices) without the picture ever holding it decoded,
    // so without counting against DecodedLimit. literalZeros as for
    // setLiteralZeros.
    static StiPicture fromImage(StiHeader *header, const QImage &image,
                                StiCodec::LiteralZeros literalZeros = {});
    // A copy holds a decoded bitmap whenever the source has pixels.
    StiPicture(const StiPicture &other);
    StiPicture &operator=(const StiPicture &other);
    // Moving hands pixels over as they are (compressed or decoded), without
    // decoding; the list operations of the document rely on it.
    StiPicture(StiPicture &&other) noexcept;
    StiPicture &operator=(StiPicture &&other) noexcept;
    ~StiPicture();

    // The members are ordered to leave no gaps: a file may hold thousands of
    // pictures.
    // The run-length stream, or the 16-bit words of a single page. After a
    // load it views the bytes its document read in one piece (see Sti::Pictures).
    QByteArray Data;
    StiHeader *Header = nullptr;
    // The 16 bytes of the picture's animation record as read; pictures that
    // came without one have HasAnimationRecord false and zero bytes.
    std::array<std::uint8_t, 16> AnimationRecord{};
    std::int32_t DataSize = 0;
    std::int16_t OffsetX = 0;
    std::int16_t OffsetY = 0;
    bool KeyFrame = false;
    bool HasAnimationRecord = false;

    // The decoded bitmap, decoding first when needed; nullptr when the
    // picture holds no pixels at all. Valid until the next GetBitmap on
    // another picture, the next palette change or the next save. A decoded
    // picture keeps its compressed pixels until its bitmap is changed (any
    // write through the QImage API counts, see bitmapChanged).
    QImage *GetBitmap();
    // A copy with every field, its animation record and its place in the
    // file read included, made without decoding: the compressed pixels are
    // shared, a changed bitmap is encoded into the copy. For keeping a picture
    // as it is (undo) and for changes that leave most of it alone; the copy
    // constructor, by contrast, makes a picture of its own without a record.
    StiPicture storedCopy() const;
    // Every pixel of index from becomes to (indexed kinds). Compressed pixels
    // whose bitmap is unchanged are rewritten in their stream, without
    // decoding, when neither index is 0; otherwise the bitmap changes.
    // Returns whether a pixel changed.
    bool replaceIndex(std::uint8_t from, std::uint8_t to);
    // Gives up the bitmap: an unchanged picture keeps its stored bytes, a
    // changed one is encoded.
    void Encode();
    // Stores edited pixels: the picture takes bitmap (and its size) as its
    // own and counts as changed, keeping its literal zeros where they still
    // hold index 0.
    void SetBitmap(const QImage &bitmap);
    // The pixels without making this picture hold them: the bitmap while the
    // picture is decoded, otherwise a fresh decode of Data that the caller
    // owns. Leaves the registry of decoded pictures alone, so previews of
    // many pictures never push the edited ones out of it. Null without
    // pixels or when the image cannot be allocated.
    // damage, when given, receives what the data fails to describe (nothing
    // for a decoded picture).
    QImage PeekBitmap(StiCodec::StreamDamage *damage = nullptr) const;
    // False when the compressed data is too short for the picture's size (a
    // damaged file): every row of the stream takes at least one byte, so a
    // few bytes cannot describe millions of pixels. Always true for a picture
    // that holds a bitmap or was never given compressed pixels, and for a
    // single page.
    bool holdsItsSize() const;
    bool isDecoded() const { return m_bitmap != nullptr; }
    // The decoded bitmap's QImage::cacheKey(); 0 while the picture is encoded.
    qint64 bitmapKey() const { return m_bitmap ? m_bitmap->cacheKey() : 0; }
    // Holds compressed pixels (possibly an empty stream read from a file).
    bool isEncoded() const { return m_hasData; }
    // The held bitmap differs from the compressed pixels (or there are none).
    bool bitmapChanged() const;

    // Places of literal zeros (see StiCodec::LiteralZeros): taken from the
    // compressed pixels, or kept with a bitmap that has none. Encoding writes
    // a pixel that still holds index 0 at such a place as a literal 0.
    StiCodec::LiteralZeros literalZeros() const;
    // For a picture built from a bitmap (an import): places to keep. Sorted.
    void setLiteralZeros(StiCodec::LiteralZeros places);

    std::int16_t Height() const { return m_height; }
    std::int16_t Width() const { return m_width; }

    bool ReadData(QIODevice &stream);
    bool WriteData(QIODevice &stream) const;

private:
    friend class Sti;
    void decode();
    QImage decodeData(StiCodec::LiteralZeros *literalZeros = nullptr,
                      StiCodec::StreamDamage *damage = nullptr) const;
    void takeBitmap(const QImage &bitmap);
    void releaseBitmap();
    void releasePixels();
    void takeOver(StiPicture &other) noexcept;
    void setEncoded(QByteArray data, int width, int height);
    // m_literalZeros as a list: nothing kept for an empty one, none read back.
    void keepLiteralZeros(StiCodec::LiteralZeros places);
    const StiCodec::LiteralZeros &keptLiteralZeros() const;
    // The bitmap in the compressed form of header's kind, cut to the sides a
    // file can hold; size receives the size encoded.
    static QByteArray encodeImage(const StiHeader *header, QImage bitmap,
                                  const StiCodec::LiteralZeros &literalZeros, QSize &size);

    std::int16_t m_height = 0;
    std::int16_t m_width = 0;
    bool m_hasData = false;
    // Place of the picture in the file it was read from, so that a save can
    // tell whether the animation records still describe the list as read.
    int m_recordIndex = -1;
    int m_registrySlot = -1; // kept by the picture registry
    // The bitmap's cacheKey() when it was decoded from Data: every write through the
    // QImage API changes the key, so an equal key means the bitmap still shows
    // Data.
    qint64 m_decodedKey = 0;
    // The decoded bitmap (never a null image) and the literal zeros kept
    // (never an empty list), both rare: out of line, so that the thousands of
    // encoded pictures of a file stay small.
    std::unique_ptr<QImage> m_bitmap;
    std::unique_ptr<StiCodec::LiteralZeros> m_literalZeros;
};
