#include "stiwriter.h"

#include "animationrecords.h"
#include "sti.h"
#include "stiformat.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <memory>

using namespace StiFormat;

StiWriter::StiWriter(QIODevice &out, StiHeader &header) : m_out(out), m_header(header) {}

QString StiWriter::tooMuchData()
{
    return QStringLiteral("the pictures need more than 4 GiB of data, more than a file holds");
}

bool StiWriter::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

bool StiWriter::begin(int count, bool records)
{
    m_error.clear();
    const bool singlePage = m_header.isSinglePage();
    if (singlePage && count != 1)
        return fail(QStringLiteral("a single page holds exactly one picture, not %1").arg(count));
    if (!singlePage && (count < 1 || count > MaxPictureCount))
        return fail(QStringLiteral("a collection holds 1 to %1 pictures, not %2")
                        .arg(MaxPictureCount)
                        .arg(count));
    if (!m_out.isOpen() || !m_out.isWritable() || m_out.isSequential())
        return fail(QStringLiteral("the file cannot be written"));
    m_count = count;
    m_added = 0;
    m_total = 0;
    m_table = QByteArray(singlePage ? 0 : qsizetype(count) * EntrySize, '\0');
    m_records = QByteArray(records ? qsizetype(count) * AnimationRecordSize : 0, '\0');
    m_keyFrames.assign(std::size_t(count), false);
    m_recordsAsRead = true;
    // The front is left free now and written when every size is known.
    m_start = m_out.pos();
    return m_out.seek(m_start + (singlePage ? HeaderSize : dataStart(count)));
}

bool StiWriter::add(const StiPicture &picture, bool recordInPlace)
{
    if (m_added >= m_count)
        return fail(QStringLiteral("more pictures than the file was begun with"));
    const bool singlePage = m_header.isSinglePage();
    const int index = m_added;
    if (!singlePage && std::int64_t(picture.Width()) * picture.Height() > MaxPicturePixels)
        return fail(QStringLiteral("picture %1: %2 x %3 pixels is more than a picture holds")
                        .arg(index)
                        .arg(picture.Width())
                        .arg(picture.Height()));
    // Only compressed pixels are written; the document encodes its pictures first.
    if (picture.isDecoded() && picture.bitmapChanged())
        return fail(QStringLiteral("picture %1 is not encoded").arg(index));
    const std::uint32_t size = std::uint32_t(std::max(picture.DataSize, 0));
    // Positions in the table are 32-bit: no picture may start or end beyond.
    if (m_total + size > MaxDataBytes)
        return fail(tooMuchData());
    if (!picture.WriteData(m_out))
        return false;

    if (singlePage) {
        // The header's size must describe the page whenever a reader could
        // not tell it from the data size alone.
        m_header.TotalDataSize = size;
        if (singlePageSize(m_header) != QSize(picture.Width(), picture.Height())) {
            m_header.FileWidth = picture.Width();
            m_header.FileHeight = picture.Height();
        }
    } else {
        SubImageEntry e;
        e.position = std::uint32_t(m_total);
        e.size = size;
        e.offsetX = picture.OffsetX;
        e.offsetY = picture.OffsetY;
        e.height = picture.Height();
        e.width = picture.Width();
        serialiseEntry(e, reinterpret_cast<std::uint8_t *>(m_table.data()) +
                              std::size_t(index) * EntrySize);
    }
    if (!m_records.isEmpty()) {
        if (picture.HasAnimationRecord)
            std::memcpy(m_records.data() + std::size_t(index) * AnimationRecordSize,
                        picture.AnimationRecord.data(), AnimationRecordSize);
        m_keyFrames[std::size_t(index)] = picture.KeyFrame;
        if (!picture.HasAnimationRecord || !recordInPlace ||
            picture.KeyFrame != AnimationRecords::isKeyFrame(picture.AnimationRecord.data()))
            m_recordsAsRead = false;
    }
    m_total += size;
    ++m_added;
    return true;
}

// The records as they came when every one still describes its picture in
// place; otherwise bytes 8 and 9 are rebuilt from the key-frame flags and the
// other bytes kept (zero for pictures that came without a record).
QByteArray StiWriter::finalRecords() const
{
    QByteArray out = m_records;
    if (!m_recordsAsRead) {
        std::unique_ptr<bool[]> keyFrames(new bool[std::size_t(m_count)]);
        for (int i = 0; i < m_count; ++i)
            keyFrames[std::size_t(i)] = m_keyFrames[std::size_t(i)];
        AnimationRecords::setKeyFrameGroups(reinterpret_cast<std::uint8_t *>(out.data()),
                                            std::size_t(m_count), keyFrames.get());
    }
    return out;
}

bool StiWriter::finish()
{
    if (m_added != m_count)
        return fail(QStringLiteral("%1 of %2 pictures written").arg(m_added).arg(m_count));
    const bool singlePage = m_header.isSinglePage();
    if (!m_records.isEmpty()) {
        const QByteArray bytes = finalRecords();
        if (m_out.write(bytes) != bytes.size())
            return false;
    }
    const qint64 end = m_out.pos();

    // Every indexed kind stores the list length: only then do count, table
    // and records agree.
    m_header.PictureCount = std::int16_t(singlePage ? 1 : m_count);
    m_header.TotalDataSize = std::uint32_t(m_total);
    m_header.DataStart = std::int32_t(singlePage ? TableOffset : dataStart(m_count));
    QByteArray front(singlePage ? HeaderSize : TableOffset, '\0');
    auto *bytes = reinterpret_cast<std::uint8_t *>(front.data());
    serialiseHeader(m_header, singlePage ? SinglePageGreenMaskLow : m_header.PictureCount, bytes);
    if (!singlePage) {
        serialisePalette(m_header.Palette, bytes + PaletteOffset);
        front += m_table;
    }
    return m_out.seek(m_start) && m_out.write(front) == front.size() && m_out.seek(end);
}
