/*
 * Reads an STI file's header, picture table and animation records straight from a byte buffer into
 * light picture views. read resets all state and keeps the buffer in m_bytes, so each
 * Picture::data points into it for as long as the outline is not read again. It then handles a
 * single page itself or hands the indexed kinds to readIndexed. literalZeroCount builds no bitmap:
 * it scans one picture's stream through the codec.
 */
#include "stioutline.h"

#include "animationrecords.h"
#include "codec.h"
#include "stiformat.h"
#include "stipicture.h"

#include <algorithm>

using namespace StiFormat;

namespace {

int clampedSide(int side)
{
    return std::clamp(side, 0, MaxPictureSide);
}

} // namespace

bool StiOutline::read(const QByteArray &bytes)
{
    // Kept before any parsing: every data pointer set below points into this buffer.
    m_bytes = bytes;
    m_header = StiHeader();
    m_pictures.clear();
    m_recordsOverlapData = false;
    const auto *data = reinterpret_cast<const std::uint8_t *>(m_bytes.constData());
    const std::int64_t fileSize = m_bytes.size();
    if (fileSize < HeaderSize || !parseHeader(data, m_header))
        return false;
    if (!m_header.isSinglePage())
        return readIndexed(data, fileSize);

    // The page's words follow the header directly.
    m_header.DataStart = TableOffset;
    const std::int64_t size = m_header.TotalDataSize;
    // The sum is 64-bit, so a TotalDataSize near 4 GiB cannot wrap; a file shorter than header
    // plus page is refused.
    if (HeaderSize + size > fileSize)
        return false;
    const QSize page = singlePageSize(m_header);
    m_pictures.push_back(
        {page.width(), page.height(), 0, 0, false, data + HeaderSize, std::size_t(size)});
    return true;
}

bool StiOutline::readIndexed(const std::uint8_t *bytes, std::int64_t fileSize)
{
    // The checks of Sti::Load, in its order, so that both refuse alike.
    const int count = m_header.PictureCount;
    // Set before the checks, so even a refused file leaves DataStart derived from the count, with
    // a negative count taken as 0.
    m_header.DataStart = std::int32_t(dataStart(std::max(count, 0)));
    if (TableOffset > fileSize || count <= 0)
        return false;
    const std::int64_t tableBytes = std::int64_t(count) * EntrySize;
    if (TableOffset + tableBytes > fileSize)
        return false;
    const std::uint8_t *table = bytes + TableOffset;
    const std::uint8_t *pixelData = bytes + m_header.DataStart;
    // The bytes from DataStart to the end of the file, the room each entry must fit in as
    // entryFits judges it.
    const std::int64_t region = fileSize - m_header.DataStart;
    std::int64_t total = 0;
    std::int64_t high = 0;
    m_pictures.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const SubImageEntry e = parseEntry(table + std::size_t(i) * EntrySize);
        if (!entryFits(e, region, MaxPicturePixels, total))
            return false;
        const std::int64_t end = std::int64_t(e.position) + e.size;
        // Empty pictures get no data pointer and do not raise high, the end of the furthest pixel
        // data.
        if (e.size != 0)
            high = std::max(high, end);
        // Sides are clamped to 0..32767 for the view; entryFits has already judged the raw values.
        m_pictures.push_back({clampedSide(e.width), clampedSide(e.height), e.offsetX, e.offsetY,
                              false, e.size ? pixelData + e.position : nullptr,
                              std::size_t(e.size)});
    }

    const bool animation = m_header.isAnimation();
    const std::int64_t recordBytes = std::int64_t(count) * AnimationRecordSize;
    if (animation && recordBytes > fileSize)
        return false;
    // Records are the file's last bytes, read where they follow all pixel
    // data: an animation's always, a collection's when its header announces
    // them.
    const bool recordsFit = fileSize - recordBytes >= m_header.DataStart + high;
    // An animation whose records would overlap pixel data is still accepted: the flag reports it,
    // and no key frames are read.
    m_recordsOverlapData = animation && !recordsFit;
    const bool collectionRecords =
        m_header.TypeCode == MultiPage && announcedRecordBytes(m_header) > 0 && recordsFit;
    if ((animation && recordsFit) || collectionRecords) {
        // The records take the last count * AnimationRecordSize bytes of the file; only the
        // key-frame flag is read from each.
        const std::uint8_t *records = bytes + (fileSize - recordBytes);
        for (int i = 0; i < count; ++i)
            m_pictures[std::size_t(i)].keyFrame =
                AnimationRecords::isKeyFrame(records + std::size_t(i) * AnimationRecordSize);
    }
    return true;
}

std::size_t StiOutline::literalZeroCount(int index) const
{
    if (m_header.isSinglePage())
        return 0;
    const Picture &p = picture(index);
    // Only the number of places found is used.
    return StiCodec::findLiteralZeros(p.data, p.size, p.width, p.height).size();
}
