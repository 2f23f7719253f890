#include "undohistory.h"

#include "canvas/canvasview.h"
#include "canvas/editorstate.h"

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

void UndoHistory::PushUndo(EditorState &state, const QImage &view, bool viewTransparent)
{
    const int current = state.CurrentPicture;
    if (current < 0 || current >= state.Document.count())
        return;

    state.Modified = true;
    if (state.UndoTop < SlotCount - 1) {
        ++state.UndoTop;
    } else {
        // Full: the oldest entry goes, and its storage becomes the newest slot's.
        std::rotate(m_slots.begin(), m_slots.begin() + 1, m_slots.end());
        state.UndoTop = SlotCount - 1;
        state.HistoryOverflowed = true;
    }

    UndoEntry &entry = m_slots[std::size_t(state.UndoTop)];
    copyPixels(entry.Snapshot, view);
    entry.SnapshotTransparent = viewTransparent;
    const StiPicture &picture = state.Document.picture(current);
    entry.PictureIndex = current;
    entry.OffsetX = picture.OffsetX;
    entry.OffsetY = picture.OffsetY;
    entry.KeyFrame = picture.KeyFrame;
    for (int i = 0; i < 256; ++i)
        entry.Palette[std::size_t(i)] = ColourValue(state.Document.PaletteEntry(i));
    entry.Zoom = state.Zoom;

    state.OffsetRunRecorded = false;
}

void UndoHistory::PushUndo(EditorState &state, const CanvasView &canvas)
{
    PushUndo(state, canvas.view(), canvas.transparencyShown());
}

bool UndoHistory::RestoreUndo(EditorState &state, CanvasView &canvas)
{
    if (state.UndoTop < 0)
        return false;
    const UndoEntry &entry = m_slots[std::size_t(std::min(state.UndoTop, SlotCount - 1))];
    const int target = entry.PictureIndex;
    if (target < 0 || target >= state.Document.count()) {
        // Cannot happen while the list operations report to the history;
        // an entry without its picture is dropped, never written elsewhere.
        --state.UndoTop;
        state.HistoryOverflowed = true;
        return false;
    }

    if (state.ShownPicture != target) {
        if (state.ViewDirty)
            canvas.CommitView(state.ShownPicture);
        state.ShownPicture = target;
    }

    // The picture's fields first, so that the scroll box is laid out for
    // the restored offsets together with the restored view.
    state.CurrentPicture = target;
    StiPicture &picture = state.Document.picture(target);
    picture.OffsetX = std::int16_t(entry.OffsetX);
    picture.OffsetY = std::int16_t(entry.OffsetY);
    picture.KeyFrame = entry.KeyFrame;
    // Only entries that differ are written: each write re-encodes every
    // picture, which an unchanged palette does not need.
    for (int i = 0; i < 256; ++i) {
        const int colour = int(entry.Palette[std::size_t(i)]);
        if (state.Document.PaletteEntry(i) != colour)
            state.Document.PaletteEntry(i, colour);
    }

    // The snapshot comes back at the present zoom.
    const double scale = double(state.Zoom) / double(std::max(1, entry.Zoom));
    const int width = int(double(entry.Snapshot.width()) * scale);
    const int height = int(double(entry.Snapshot.height()) * scale);
    canvas.replaceView(entry.Snapshot, width, height);

    --state.UndoTop;
    state.ViewDirty = true;
    state.Modified = state.UndoTop >= 0 || state.HistoryOverflowed;
    state.OffsetRunRecorded = false;
    return true;
}

void UndoHistory::Reset(EditorState &state)
{
    state.UndoTop = -1;
    state.HistoryOverflowed = false;
}

void UndoHistory::pictureInserted(EditorState &state, int index)
{
    for (int i = 0; i <= std::min(state.UndoTop, SlotCount - 1); ++i) {
        if (m_slots[std::size_t(i)].PictureIndex >= index)
            ++m_slots[std::size_t(i)].PictureIndex;
    }
}

void UndoHistory::pictureRemoved(EditorState &state, int index)
{
    int kept = 0;
    bool dropped = false;
    for (int i = 0; i <= std::min(state.UndoTop, SlotCount - 1); ++i) {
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
    state.UndoTop = kept - 1;
    if (dropped)
        state.HistoryOverflowed = true;
}
