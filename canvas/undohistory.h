#pragma once
// The undo history: up to ten entries, each the view bitmap, the current
// picture's index, offsets and key-frame flag, the whole palette and the
// zoom, recorded before a change. The ten slots are created once and their
// storage is reused in rotation. UndoTop, HistoryOverflowed and
// OffsetRunRecorded live in the editor state, which is the truth for them.

#include "sti/colourvalue.h"

#include <QImage>

#include <array>

class CanvasView;
struct EditorState;

struct UndoEntry
{
    QImage Snapshot; // the view at the zoom of the time
    bool SnapshotTransparent = false;
    int PictureIndex = -1;
    int OffsetX = 0;
    int OffsetY = 0;
    std::array<ColourValue, 256> Palette{};
    int Zoom = 1;
    bool KeyFrame = false;
};

class UndoHistory
{
public:
    static constexpr int SlotCount = 10;

    // Records the present state as the newest entry (before a change):
    // sets Modified, advances UndoTop (dropping the oldest entry and setting
    // HistoryOverflowed when all slots are in use) and clears
    // OffsetRunRecorded. Does nothing while no document is open.
    void PushUndo(EditorState &state, const QImage &view, bool viewTransparent);
    void PushUndo(EditorState &state, const CanvasView &canvas);

    // Brings the newest entry back into the view, the picture's offsets and
    // key-frame flag and the palette, and removes it. Pending edits of
    // another shown picture are committed into it first. Afterwards the
    // caller runs the refresh and repaints the palette bar. Returns false
    // when there was nothing to restore.
    bool RestoreUndo(EditorState &state, CanvasView &canvas);

    // Empties the history (opening a file, creating a document).
    void Reset(EditorState &state);

    // Keep entries attached to their pictures when the list changes: a
    // picture inserted at index moves the entries of index and later up; the
    // entries of a removed picture are dropped (which, like an overflow,
    // keeps the document modified after everything is undone) and those of
    // later pictures move down.
    void pictureInserted(EditorState &state, int index);
    void pictureRemoved(EditorState &state, int index);

    // Slot 0 is the oldest; slots above UndoTop hold no entry.
    const UndoEntry &slot(int index) const { return m_slots[std::size_t(index)]; }

private:
    std::array<UndoEntry, SlotCount> m_slots;
};
