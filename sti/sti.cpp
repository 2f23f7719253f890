#include "sti.h"

#include "animationrecords.h"
#include "pictureregistry_p.h"
#include "stiformat.h"
#include "stiwriter.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

using namespace StiFormat;

namespace {

bool readExactly(QIODevice &stream, void *into, std::int64_t size)
{
    return stream.read(static_cast<char *>(into), size) == size;
}

bool writeAll(QIODevice &stream, const void *from, std::int64_t size)
{
    return stream.write(static_cast<const char *>(from), size) == size;
}

void setEntryColour(StiPaletteEntry &e, std::uint32_t colour)
{
    e.peRed = std::uint8_t(colour & 0xFF);
    e.peGreen = std::uint8_t((colour >> 8) & 0xFF);
    e.peBlue = std::uint8_t((colour >> 16) & 0xFF);
    e.peFlags = 0;
}

void parsePalette(const std::uint8_t *bytes, int entries, StiPalette &palette)
{
    for (int i = 0; i < entries; ++i) {
        StiPaletteEntry &e = palette.palPalEntry[std::size_t(i)];
        e.peRed = bytes[3 * i];
        e.peGreen = bytes[3 * i + 1];
        e.peBlue = bytes[3 * i + 2];
        e.peFlags = 0;
    }
}

} // namespace

Sti::~Sti()
{
    ClearPictures();
}

void Sti::ClearPictures()
{
    // The pictures go first: they may view the block. They leave the
    // registry together, so that dropping each one costs it nothing more
    // (those moved into a registered list since leave on their own).
    if (m_listRegistered)
        PictureRegistryInternal::removeList(&Pictures);
    else
        PictureRegistryInternal::removeAll(Pictures.data(), Pictures.size(),
                                           &StiPicture::m_registrySlot);
    m_listRegistered = false;
    Pictures.clear();
    m_block = QByteArray();
    ++m_loadKey;
    m_recordCount = -1;
    m_recordsOverlapData = false;
}

void Sti::EncodeAll()
{
    for (StiPicture &p : Pictures)
        p.Encode();
}

bool Sti::Load(QIODevice &stream)
{
    ClearPictures();
    // Reading needs random access: entries point anywhere into the file and the
    // animation records are found from its end.
    if (!stream.isOpen() || !stream.isReadable() || stream.isSequential() || !stream.seek(0))
        return false;
    const std::int64_t fileSize = stream.size();

    std::uint8_t header[HeaderSize];
    if (!readExactly(stream, header, HeaderSize) || !parseHeader(header, Header))
        return false;

    bool ok;
    if (Header.isSinglePage()) {
        Header.DataStart = TableOffset;
        Pictures.reserve(1);
        Pictures.emplace_back(&Header);
        ok = Pictures.back().ReadData(stream);
    } else {
        ok = loadIndexed(stream, fileSize);
    }
    if (!ok) {
        ClearPictures();
        return false;
    }
    return true;
}

bool Sti::loadIndexed(QIODevice &stream, std::int64_t fileSize)
{
    std::uint8_t palette[PaletteSize];
    if (!readExactly(stream, palette, PaletteSize))
        return false;
    Header.Palette.palVersion = 0x300;
    Header.Palette.palNumEntries = PaletteColours;
    parsePalette(palette, PaletteColours, Header.Palette);
    Header.RebuildPaletteHandle();

    // A collection without pictures cannot be shown or edited: refuse it.
    const int count = Header.PictureCount;
    Header.DataStart = std::int32_t(dataStart(std::max(count, 0)));
    if (count <= 0)
        return false;

    // The whole table is read at once; it must lie inside the file before
    // anything is allocated for it.
    const std::int64_t tableBytes = std::int64_t(count) * EntrySize;
    if (TableOffset + tableBytes > fileSize)
        return false;
    std::unique_ptr<std::uint8_t[]> table(new std::uint8_t[std::size_t(tableBytes)]);
    if (!readExactly(stream, table.get(), tableBytes))
        return false;

    // Check every entry before allocating pixel data: sizes inside the file,
    // sane picture sizes, and no more data in all than the file holds (entries
    // sharing bytes could otherwise multiply the memory a small file asks for).
    // The span the data covers is noted on the way.
    const std::int64_t region = fileSize - Header.DataStart;
    std::int64_t total = 0;
    std::int64_t low = region;
    std::int64_t high = 0;
    for (int i = 0; i < count; ++i) {
        const SubImageEntry e = parseEntry(table.get() + std::size_t(i) * EntrySize);
        if (!entryFits(e, region, MaxPicturePixels, total))
            return false;
        const std::int64_t end = std::int64_t(e.position) + e.size;
        if (e.size != 0) {
            low = std::min<std::int64_t>(low, e.position);
            high = std::max(high, end);
        }
    }

    const bool animation = Header.isAnimation();
    const std::int64_t recordBytes = std::int64_t(count) * AnimationRecordSize;
    if (animation && recordBytes > fileSize)
        return false;

    // The pixel data is read in one piece and every picture's Data views its
    // bytes: loading costs one allocation, not one per picture.
    QByteArray block;
    if (high > low) {
        block = QByteArray(qsizetype(high - low), Qt::Uninitialized);
        if (!stream.seek(Header.DataStart + low) || !readExactly(stream, block.data(), high - low))
            return false;
    }
    // The table is parsed once more rather than kept: it is still in the
    // cache, and a file of many small pictures loads at the pace of its read.
    Pictures.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const SubImageEntry e = parseEntry(table.get() + std::size_t(i) * EntrySize);
        // A view of raw data is never written through: a change detaches a copy.
        StiPicture &p = Pictures.emplace_back(
            StiPicture::Unlisted{}, &Header,
            e.size
                ? QByteArray::fromRawData(block.constData() + (e.position - low), qsizetype(e.size))
                : QByteArray(),
            e.width, e.height);
        p.OffsetX = e.offsetX;
        p.OffsetY = e.offsetY;
    }
    PictureRegistryInternal::addList(&Pictures);
    m_listRegistered = true;
    m_block = block;

    // A collection whose header announces records keeps them when they follow
    // all of its pixel data; otherwise it is read as having none, as before.
    const bool collectionRecords = Header.TypeCode == MultiPage &&
                                   announcedRecordBytes(Header) > 0 &&
                                   fileSize - recordBytes >= Header.DataStart + high;
    // Records are the file's last bytes; where those are pixel data or the
    // table the file was cut, and they are no records.
    const bool recordsFit = fileSize - recordBytes >= Header.DataStart + high;
    m_recordsOverlapData = animation && !recordsFit;
    if ((animation && recordsFit) || collectionRecords) {
        std::unique_ptr<std::uint8_t[]> records(new std::uint8_t[std::size_t(recordBytes)]);
        if (!stream.seek(fileSize - recordBytes) ||
            !readExactly(stream, records.get(), recordBytes))
            return false;
        for (int i = 0; i < count; ++i) {
            StiPicture &p = Pictures[std::size_t(i)];
            std::memcpy(p.AnimationRecord.data(), records.get() + std::size_t(i) * 16, 16);
            p.HasAnimationRecord = true;
            p.m_recordIndex = i;
            p.KeyFrame = AnimationRecords::isKeyFrame(p.AnimationRecord.data());
        }
        m_recordCount = count;
    }
    return true;
}

bool Sti::writesRecords() const
{
    return Header.isAnimation() || (Header.TypeCode == MultiPage && m_recordCount >= 0);
}

bool Sti::Save(QIODevice &stream)
{
    if (!stream.isOpen() || !stream.isWritable())
        return false;
    const int count = this->count();
    StiWriter writer(stream, Header);
    if (!writer.begin(count, writesRecords()))
        return false;
    // Records kept for a collection: a header that announced exactly the
    // records read keeps announcing all of them when the list changed length.
    if (writesRecords() && !Header.isAnimation() && count != m_recordCount &&
        announcedRecordBytes(Header) == std::uint32_t(m_recordCount) * AnimationRecordSize)
        setAnnouncedRecordBytes(Header, std::uint32_t(count) * AnimationRecordSize);
    EncodeAll();
    // A picture's record is still in place when the list has the length and
    // order it was read with.
    for (int i = 0; i < count; ++i) {
        const StiPicture &p = Pictures[std::size_t(i)];
        if (!writer.add(p, m_recordCount == count && p.m_recordIndex == i))
            return false;
    }
    return writer.finish();
}

bool Sti::New(std::uint32_t typeCode)
{
    ClearPictures();
    if (typeCode == Animation)
        return false;
    Header.Preserved4 = 0;
    Header.TotalDataSize = 0;
    Header.Preserved12 = 0;
    Header.TypeCode = typeCode;
    Header.FileHeight = SinglePageHeight;
    Header.FileWidth = SinglePageWidth;
    Header.ColourInfo = typeCode == SinglePage ? SinglePageRedMask : PaletteColours;
    Header.PictureCount = 0;
    Header.HeaderTail = typeCode == MultiPage ? MultiPageTail : SinglePageTail;
    return true;
}

bool Sti::ReadPalette(QIODevice &stream)
{
    // All or nothing: a short palette leaves the document as it was.
    std::uint8_t bytes[PaletteSize];
    if (!stream.isReadable() || !readExactly(stream, bytes, PaletteSize))
        return false;
    Header.Palette.palVersion = 0x300;
    Header.Palette.palNumEntries = PaletteColours;
    parsePalette(bytes, PaletteColours, Header.Palette);
    Header.RebuildPaletteHandle();
    EncodeAll();
    return true;
}

bool Sti::WritePalette(QIODevice &stream) const
{
    std::uint8_t bytes[PaletteSize];
    serialisePalette(Header.Palette, bytes);
    return stream.isWritable() && writeAll(stream, bytes, PaletteSize);
}

int Sti::PaletteEntry(int index, int colour)
{
    if (index < 0 || index >= PaletteColours)
        return 0;
    StiPaletteEntry &e = Header.Palette.palPalEntry[std::size_t(index)];
    if (colour != -1) {
        EncodeAll();
        setEntryColour(e, std::uint32_t(colour));
        Header.RebuildPaletteHandle();
    }
    return e.peBlue * 65536 + e.peGreen * 256 + e.peRed;
}

void Sti::SetPalette(const std::array<std::uint32_t, 256> &colours)
{
    EncodeAll();
    Header.Palette.palVersion = 0x300;
    Header.Palette.palNumEntries = PaletteColours;
    for (std::size_t i = 0; i < colours.size(); ++i)
        setEntryColour(Header.Palette.palPalEntry[i], colours[i]);
    Header.RebuildPaletteHandle();
}

bool Sti::SwapPaletteEntries(int a, int b)
{
    if (a < 0 || a >= PaletteColours || b < 0 || b >= PaletteColours || Header.isSinglePage())
        return false;
    std::uint8_t map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = std::uint8_t(i);
    map[a] = std::uint8_t(b);
    map[b] = std::uint8_t(a);
    for (StiPicture &p : Pictures) {
        QImage *bitmap = p.GetBitmap();
        if (bitmap && bitmap->format() == QImage::Format_Indexed8 && a != b) {
            const int width = bitmap->width();
            for (int y = 0; y < bitmap->height(); ++y) {
                std::uint8_t *row = bitmap->scanLine(y);
                for (int x = 0; x < width; ++x)
                    row[x] = map[row[x]];
            }
        }
        p.Encode();
    }
    std::swap(Header.Palette.palPalEntry[std::size_t(a)],
              Header.Palette.palPalEntry[std::size_t(b)]);
    Header.RebuildPaletteHandle();
    return true;
}

void Sti::insert(int position, const StiPicture &picture)
{
    if (position < 0 || position > count())
        return;
    // Copy first: the source may live in this very list.
    StiPicture copy(picture);
    Pictures.insert(Pictures.begin() + position, std::move(copy));
}

void Sti::insert(int position, StiPicture &&picture)
{
    if (position < 0 || position > count())
        return;
    Pictures.insert(Pictures.begin() + position, std::move(picture));
}

void Sti::remove(int position)
{
    if (position < 0 || position >= count())
        return;
    Pictures.erase(Pictures.begin() + position);
}
