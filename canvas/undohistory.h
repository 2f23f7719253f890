#pragma once
// The undo and redo history. Each entry is what it takes to go back (or
// forward) one step: a picture's pixels at picture resolution with its
// offsets, key-frame flag and the whole palette; or a picture to take out of
// the list again; or a removed picture, whole, to put back. Entries name
// their picture by an identity that survives insertions and deletions, so
// they follow their picture through the list. A command that changes several
// pictures records a group of such entries, undone and redone together, or
// the whole list as it becomes, with the pictures that leave or change held
// whole. Every state of the document has a revision number: a document is
// unmodified exactly when its revision is the one last saved. Putting an
// entry into the document and the view is the editor's business.

#include "sti/colourvalue.h"
#include "sti/stipicture.h"

#include <QImage>

#include <array>
#include <deque>
#include <optional>
#include <vector>

// What applying an entry does.
enum class UndoKind
{
    Restore,  // the picture's pixels, offsets, key frame and the palette come back
    Remove,   // the picture leaves the list (taking back its insertion)
    Reinsert, // the removed picture comes back at PictureIndex
    Group,    // Steps, in order, as one step of the history
    Arrange,  // the list takes the order of Arrangement, pictures coming back whole
};

// One place of an arranged list: the picture by identity, held whole when it
// comes back (it was removed) or comes back as it was (it was changed).
struct ArrangedPicture
{
    int PictureId = -1;
    std::optional<StiPicture> Picture;
};

struct UndoEntry
{
    UndoKind Kind = UndoKind::Restore;
    int PictureId = -1;
    // Restore: the picture's pixels as the view showed them, one pixel per
    // picture pixel (the same size at every zoom).
    QImage Snapshot;
    int OffsetX = 0;
    int OffsetY = 0;
    bool KeyFrame = false;
    std::array<ColourValue, 256> Palette{};
    // Where the snapshot keeps index 0 as opaque pixels.
    StiCodec::LiteralZeros Places;
    // Reinsert: the picture with all its fields and where it goes.
    std::optional<StiPicture> Picture;
    int PictureIndex = -1;
    // Remove and Reinsert: a picture (by identity) whose key-frame flag flips
    // along, as an animation's key moves when a group's first picture comes
    // or goes; -1 for none.
    int KeyFrameFlipId = -1;
    // A copied picture leaves its record bytes behind; they travel here.
    std::array<std::uint8_t, 16> AnimationRecord{};
    bool HasAnimationRecord = false;
    // Group: the entries, applied in this order; PictureId names the picture
    // that is current afterwards (-1: the last step decides).
    std::vector<UndoEntry> Steps;
    // Arrange: the whole list in its new order; pictures of the present list
    // that it leaves out are removed (and held by the inverse). Chosen: the
    // identities of the pictures to select afterwards, the first of them the
    // current one.
    std::vector<ArrangedPicture> Arrangement;
    std::vector<int> Chosen;
    std::vector<int> ChosenBefore; // the same before it is applied
    // The document's revision once the entry is applied.
    int Revision = 0;
};

class UndoHistory
{
public:
    static constexpr int DefaultDepth = 10;
    static constexpr int MinDepth = 1;
    static constexpr int MaxDepth = 1000;

    // How many undo entries are kept (held to MinDepth..MaxDepth); the
    // oldest go when there are more.
    void setDepth(int depth);
    int depth() const { return m_depth; }

    // Empties both stacks for a document of pictureCount pictures; saved:
    // the document is as its file holds it.
    void Reset(int pictureCount, bool saved);

    // Records entry (taken before a change) as the newest undo entry; the
    // document gets a new revision and the redo stack empties. When the depth
    // is exceeded the oldest entry goes (HistoryOverflowed).
    void record(UndoEntry entry);
    // The document changed without an entry: a new revision, no redo.
    void changedWithoutEntry();

    // The newest undo (redo) entry, taken off its stack; nothing when empty.
    std::optional<UndoEntry> takeUndo();
    std::optional<UndoEntry> takeRedo();
    // After applying an entry taken by takeUndo (takeRedo): inverse, which
    // takes the step back again, goes on the redo (undo) stack, and the
    // document has the applied entry's revision.
    void undone(UndoEntry inverse, int revision);
    void redone(UndoEntry inverse, int revision);

    int revision() const { return m_revision; }
    void markSaved() { m_savedRevision = m_revision; }
    bool atSavedRevision() const { return m_revision == m_savedRevision; }

    // Index of the newest undo entry; -1 when there is none.
    int UndoTop() const { return int(m_undo.size()) - 1; }
    bool redoAvailable() const { return !m_redo.empty(); }
    // An entry has been dropped since the last Reset.
    bool HistoryOverflowed() const { return m_overflowed; }
    // Undo entry index (0 is the oldest).
    const UndoEntry &slot(int index) const { return m_undo[std::size_t(index)]; }

    // Picture identities, kept in step with the document's list.
    int pictureId(int index) const;
    // The present index of the picture id; -1 when it is not in the list.
    int pictureIndex(int id) const;
    // A picture entered the list at index: id is its identity when it comes
    // back, or -1 for a new one. Returns the identity.
    int pictureInserted(int index, int id = -1);
    void pictureRemoved(int index);
    // A fresh identity for a picture about to enter the list.
    int newPictureId() { return m_nextId++; }
    // Every identity, in list order, and the list rearranged to ids.
    const std::vector<int> &pictureIds() const { return m_ids; }
    void setPictureIds(std::vector<int> ids) { m_ids = std::move(ids); }
    // A list that was filled without the history (pictureCount pictures):
    // new pictures at its end get identities, missing ones lose theirs.
    void followList(int pictureCount);

private:
    void trim();

    std::deque<UndoEntry> m_undo; // oldest first
    std::deque<UndoEntry> m_redo; // oldest first
    std::vector<int> m_ids;       // the identity of each picture, in list order
    int m_nextId = 0;
    int m_depth = DefaultDepth;
    int m_revision = 0;
    int m_nextRevision = 1;
    int m_savedRevision = 0;
    bool m_overflowed = false;
};
