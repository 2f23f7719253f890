#pragma once
// The undo history: a stack of up to ten entries, each the view bitmap, the
// current picture's index, offsets and key-frame flag, the whole palette and
// the zoom, recorded before a change. The slots are created once and their
// storage is reused in rotation. The history only keeps entries; putting an
// entry back into the document and the view is the editor's business.

#include "sti/colourvalue.h"

#include <QImage>

#include <array>

class Sti;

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

    // Records picture of document with the view as the newest entry. When
    // all slots are in use the oldest entry is dropped (HistoryOverflowed).
    // Returns false, recording nothing, when picture is not in the list.
    bool PushUndo(Sti &document, int picture, int zoom, const QImage &view, bool viewTransparent);

    // The newest entry, or nullptr when the history is empty.
    const UndoEntry *newest() const;
    // Removes the newest entry. restored false: its change could not be taken
    // back, so, as after an overflow, the document stays modified.
    void dropNewest(bool restored);

    // Empties the history (opening a file, creating a document).
    void Reset();

    // Slot of the newest entry; -1 when the history is empty.
    int UndoTop() const { return m_top; }
    // An entry has been dropped since the last Reset: undoing everything
    // left no longer gives back the document as it was.
    bool HistoryOverflowed() const { return m_overflowed; }

    // Keep entries attached to their pictures when the list changes: a
    // picture inserted at index moves the entries of index and later up; the
    // entries of a removed picture are dropped (which, like an overflow,
    // keeps the document modified after everything is undone) and those of
    // later pictures move down.
    void pictureInserted(int index);
    void pictureRemoved(int index);

    // Slot 0 is the oldest; slots above UndoTop hold no entry.
    const UndoEntry &slot(int index) const { return m_slots[std::size_t(index)]; }

private:
    std::array<UndoEntry, SlotCount> m_slots;
    int m_top = -1;
    bool m_overflowed = false;
};
