#include "undohistory.h"

#include "sti/sti.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Copies source's pixels into target, reusing target's storage when it has
// the same size and format and nobody else shares it.
void copyPixels(QImage &target, const QImage &source)
{
    if (source.isNull()) {
        target = QImage();
        return;
    }
    if (target.size() != source.size() || target.format() != source.format() ||
        !target.isDetached())
        target = QImage(source.size(), source.format());
    const std::size_t bytes = std::size_t(std::min(source.bytesPerLine(), target.bytesPerLine()));
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(target.scanLine(y), source.constScanLine(y), bytes);
    if (source.format() == QImage::Format_Indexed8)
        target.setColorTable(source.colorTable());
}

} // namespace

bool UndoHistory::PushUndo(Sti &document, int picture, int zoom, const QImage &view,
                           bool viewTransparent)
{
    if (picture < 0 || picture >= document.count())
        return false;

    if (m_top < SlotCount - 1) {
        ++m_top;
    } else {
        // Full: the oldest entry goes, and its storage becomes the newest slot's.
        std::rotate(m_slots.begin(), m_slots.begin() + 1, m_slots.end());
        m_overflowed = true;
    }

    UndoEntry &entry = m_slots[std::size_t(m_top)];
    copyPixels(entry.Snapshot, view);
    entry.SnapshotTransparent = viewTransparent;
    const StiPicture &recorded = document.picture(picture);
    entry.PictureIndex = picture;
    entry.OffsetX = recorded.OffsetX;
    entry.OffsetY = recorded.OffsetY;
    entry.KeyFrame = recorded.KeyFrame;
    for (int i = 0; i < 256; ++i)
        entry.Palette[std::size_t(i)] = ColourValue(document.PaletteEntry(i));
    entry.Zoom = zoom;
    return true;
}

const UndoEntry *UndoHistory::newest() const
{
    return m_top >= 0 ? &m_slots[std::size_t(m_top)] : nullptr;
}

void UndoHistory::dropNewest(bool restored)
{
    if (m_top < 0)
        return;
    --m_top;
    if (!restored)
        m_overflowed = true;
}

void UndoHistory::Reset()
{
    m_top = -1;
    m_overflowed = false;
}

void UndoHistory::pictureInserted(int index)
{
    for (int i = 0; i <= m_top; ++i) {
        if (m_slots[std::size_t(i)].PictureIndex >= index)
            ++m_slots[std::size_t(i)].PictureIndex;
    }
}

void UndoHistory::pictureRemoved(int index)
{
    int kept = 0;
    bool dropped = false;
    for (int i = 0; i <= m_top; ++i) {
        UndoEntry &entry = m_slots[std::size_t(i)];
        if (entry.PictureIndex == index) {
            dropped = true;
            continue;
        }
        if (entry.PictureIndex > index)
            --entry.PictureIndex;
        // Keeps the order; a dropped slot's storage moves up for reuse.
        if (kept != i)
            std::swap(m_slots[std::size_t(kept)], entry);
        ++kept;
    }
    m_top = kept - 1;
    if (dropped)
        m_overflowed = true;
}
