#pragma once
// The editing session beneath the main window: the document with the editor
// state, the view bitmap (the current picture enlarged by the zoom, on which
// the tools paint), the undo history and the tools. Every change the window
// makes to the document is one named operation here; each sets the flags it
// implies (Modified, ReloadView, ViewDirty, the offset run) itself and
// returns what changed, so that the window knows what to refresh. No
// widgets: a view widget shows view() and follows the signals.

#include "canvas/editorstate.h"
#include "canvas/tools.h"
#include "canvas/undohistory.h"
#include "canvas/wholecells.h"
#include "colour/palettefiles.h"
#include "sti/pictureclip.h"

#include <QFlags>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QIODevice;

// What an operation changed.
enum class EditorChange
{
    Document = 0x01, // another document, or the picture list changed
    Picture = 0x02,  // another picture is current, or the current one's fields
    Offset = 0x04,   // the current picture's display offset (its edit shows it already)
    View = 0x08,     // the view is rebuilt at the next refresh, or was rescaled
    Pixels = 0x10,   // pixels of the view were painted or replaced
    Palette = 0x20,
    History = 0x40,   // an undo entry was recorded or taken back
    Selection = 0x80, // the selection was made, moved, put down or dropped
};
Q_DECLARE_FLAGS(EditorChanges, EditorChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(EditorChanges)

class Editor : public QObject
{
    Q_OBJECT
public:
    explicit Editor(QObject *parent = nullptr);

    // Document, current picture, view flags, colours, tool settings.
    EditorState State;
    UndoHistory History;
    ToolController Tools;

    // --- the view bitmap -----------------------------------------------------
    // Format_RGB32; whoever paints on it reports the area with viewChanged.
    QImage &view() { return m_view; }
    const QImage &view() const { return m_view; }
    void viewChanged(const QRect &rect = QRect());
    // The colour of palette entry 0, read anew each time.
    ColourValue TransparentColour();
    // The transparency display of the present view: pixels of the transparent
    // colour show the background.
    bool transparencyShown() const { return m_transparencyShown; }
    void setTransparencyShown(bool on);

    // Shows bitmap enlarged by factor (a copy; bitmap is not kept).
    void RenderView(const QImage &bitmap, int factor);
    // step 0: back to zoom 1 (always rebuilding the view); step 1 advances
    // the zoom 1 -> 2 -> 4 -> 1 (1 -> 2 -> 1 for a single page), 8 and 16 go
    // back to 1. Rescales the present view, uncommitted changes included,
    // ends text typing and any stroke. From zoom 1, ChangeZoom(z - 1)
    // returns to any zoom level z.
    void ChangeZoom(int step);
    // Rescales the present view to zoom level (uncommitted changes
    // included), ends text typing and any stroke.
    void setZoom(int level);
    // The size of the picture the view shows (the view at zoom 1).
    QSize pictureSize() const;
    // Writes the view into picture pictureIndex (negative: the current
    // picture), matched to the palette or copied as true colour. The picture
    // takes the view's size. Leaves ViewDirty alone.
    void CommitView(int pictureIndex);
    // Writes pending view edits into the picture they were made on, for
    // commands that read the pictures. Leaves ViewDirty alone.
    void commitPendingView();
    // The view part of each refresh: rebuild the view when ReloadView is set
    // or another picture was chosen (committing pending edits into the
    // picture they belong to first), then show transparency as wanted.
    void UpdateView(bool transparencyWanted);
    // Sets DisplayOriginX/Y from the document.
    void ComputeDisplayOrigin();
    // Replaces the view by source stretched over width x height (the size at
    // the present zoom), with the transparency display off.
    void replaceView(const QImage &source, int width, int height);
    // The view at zoom 1 as a picture of its real size (the zoom comes back).
    QImage realSizeView();
    // The current picture of an indexed document as the document keeps it:
    // its palette indices with the palette as colour table, pending view
    // edits matched as the commit would. A null image for a single page.
    QImage indexedPicture();

    // --- documents -------------------------------------------------------------
    // Reads a document from file. On success picture 0 is current and the
    // editing starts afresh (see startDocument); on failure no document is
    // open and nothing of the old one stays on show.
    EditorChanges open(QIODevice &file);
    // A new document of type: a single page of 640 x 480 in palette entry 0's
    // colour, or a collection with one blank picture of pictureSize (held to
    // 1 .. 4096 on each side) in the palette of paletteFile (when that cannot
    // be read, a palette reset looks in State.FileName, the file open before).
    EditorChanges newDocument(std::uint32_t type, const QString &paletteFile,
                              QSize pictureSize = QSize(100, 100));
    // Commits the view and writes the document to path, replacing the file
    // only when all of it was written (reason: why not). On success the
    // document counts as saved.
    bool save(const QString &path, QString *reason = nullptr);
    // The document is as the file holds it: Modified is cleared, floating
    // pixels are put down.
    void saved();

    // --- the picture list --------------------------------------------------------
    // Insert and delete work in collections and animations. In an animation
    // a new picture joins the group it lands in (its record copied from the
    // current picture, its key-frame flag clear) unless it starts the file,
    // and a deleted key frame hands its key to the next picture of its
    // group; the file's group lengths follow the key-frame flags.
    bool pictureListEditable() const;
    // A blank picture of the current one's size before or after it.
    EditorChanges insertPicture(bool after);
    // A copy of the current picture after it, with its offsets.
    EditorChanges duplicatePicture();
    // Deletes the current picture; the only picture is cleared instead.
    EditorChanges deletePicture();
    // Chooses picture index (held to the list). Another picture ends the
    // run of offset edits, so that its own edits are recorded.
    EditorChanges goToPicture(int index);
    // The previous (-1) or next (+1) picture, wrapping (the arrow buttons
    // and each playback step).
    EditorChanges stepPicture(int step);
    // One playback step in State.AnimDirection; with PlayDirectionOnly in an
    // animation it wraps inside the current picture's group.
    EditorChanges playStep();
    // The first and the last picture of the group that picture index
    // belongs to: from the key frame at or before it up to the picture before
    // the next key frame. Outside animations the whole list is one group.
    std::pair<int, int> groupOf(int index) const;
    // Whole pictures for the clipboard (editorpictures.cpp): pictures
    // indices of an indexed document in list order with the palette,
    // pending view edits included. Empty for a single page.
    PictureClip::Clip copyPictures(const QList<int> &indices);
    struct PastedPictures
    {
        int first = -1;       // the index of the first pasted picture
        int count = 0;        // how many were pasted (0: none)
        bool matched = false; // the clip's palette differed: indices matched
        bool tooMany = false; // the list would outgrow its count field
    };
    // Inserts clip's pictures after the current one as one undo step, the
    // first pasted picture becoming current. Indices of another palette are
    // matched to this one (index 0 stays transparent). In an animation a
    // pasted key frame starts a group and the others join the group they
    // land in; a picture without a record takes the current one's.
    EditorChanges pastePictures(const PictureClip::Clip &clip, PastedPictures *pasted = nullptr);
    // The key-frame flag of the current picture (animations).
    EditorChanges setKeyFrame(bool keyFrame);
    // A display offset of the current picture; one undo entry covers a run of
    // offset edits. showPosition: the view follows the offsets.
    EditorChanges setOffset(Qt::Orientation axis, int value, bool showPosition);

    // --- commands on several pictures (editorpicturelist.cpp) ------------------------
    // Each works on the pictures given (indices in any order; those outside
    // the list are left out) in collections and animations, and is one undo
    // step that brings back every picture whole, records and key frames
    // included. Afterwards chosenPictures() names the pictures to select (the
    // moved, copied or changed ones; for a deletion the picture now in the
    // first gap), the current one among them. In an animation the pictures
    // behave as under the single commands: a deleted or moved key frame hands
    // its key to the next picture of its group that stays, and pictures that
    // land somewhere join the group they land in without a key, except one
    // landing first in the file, which takes the key over.
    // Deleting every picture leaves the first one, blank.
    EditorChanges deletePictures(const QList<int> &pictures);
    // Copies of the pictures, each run of neighbours copied after itself.
    EditorChanges duplicatePictures(const QList<int> &pictures);
    // The pictures move one place earlier (step -1) or later (+1), each run
    // of neighbours as a block; nothing when one of them is at that end.
    EditorChanges movePictures(const QList<int> &pictures, int step);
    // The pictures, in their order, move before picture row (the count: to the end).
    EditorChanges movePicturesTo(const QList<int> &pictures, int row);
    // The display offsets move by distance (held to the file's 16 bits).
    EditorChanges shiftOffsets(const QList<int> &pictures, QPoint distance);
    // Mirrored left to right about the ground point (see regionops).
    EditorChanges flipPictures(const QList<int> &pictures);
    // Every pixel of palette index from becomes to.
    EditorChanges replaceIndex(const QList<int> &pictures, int from, int to);
    // Rows and columns of index 0 at the edges are cut away, the offsets
    // follow so that the sprite stays where the game draws it.
    EditorChanges trimPictures(const QList<int> &pictures);
    // The pictures the last list command (or its undo or redo) chose, in order.
    QList<int> chosenPictures() const { return m_chosen; }

    // --- palette -------------------------------------------------------------------
    EditorChanges setPaletteEntry(int entry, ColourValue colour);
    // Swaps the fore- and background entries (indexed documents).
    EditorChanges exchangeColours();
    // A palette from a file; a file that cannot be opened resets the palette.
    EditorChanges loadPalette(const QString &path);
    // Back to the palette of the document's file, State.FileName (or the
    // standard one).
    EditorChanges resetPalette();

    // --- editing ---------------------------------------------------------------------
    // Records the present state before a change (sets Modified).
    EditorChanges PushUndo();
    // Takes the newest undo entry back; redo takes the newest undone step
    // again. Modified afterwards says whether the document differs from
    // the file last saved.
    EditorChanges undo();
    EditorChanges redo();
    // Replaces the current picture by source as a pending edit of the view
    // (recorded for undo first; a null source records and changes nothing).
    EditorChanges importPicture(const QImage &source);
    // TBMag: the next zoom of the button's cycle.
    EditorChanges zoomStep();
    // Another zoom level (wheel, keys, fit); nothing when it is the present one.
    EditorChanges zoomTo(int level);

    // --- tools -----------------------------------------------------------------------
    void chooseTool(ToolKind tool);
    void setFillMode(FillMode mode);
    void setTipSize(int size);
    // Mouse on the view, in view pixels.
    EditorChanges press(Qt::MouseButton button, QPoint position);
    EditorChanges move(QPoint position);
    EditorChanges release(Qt::MouseButton button, QPoint position);
    // The eyedropper: the colour of the cell under position (view pixels)
    // becomes the foreground or background colour; false outside the picture.
    bool pickColour(QPoint position, bool foreground);
    // Foreground and background exchange their entries (the X key).
    void swapColours();
    // One airbrush step; false: the stroke has ended, stop the timer.
    bool sprayTick();
    // A key while text is typed; false when the key is not the text's.
    bool textKey(int key, const QString &text);

    // --- the selection (editorselection.cpp) ------------------------------------
    // Selections are in picture pixels and always lie inside the picture.
    // Selects rect (clipped to the picture; empty: nothing), putting down
    // floating pixels first.
    EditorChanges select(const QRect &rect);
    EditorChanges selectAll();
    // Puts floating pixels down and selects nothing.
    EditorChanges deselect();
    // Puts floating pixels down where they are; the selection stays. The
    // move or paste that lifted them is one undo step.
    EditorChanges putDown();
    // Moves the selection's pixels by distance (picture pixels), lifting
    // them first: the place they leave becomes index 0.
    EditorChanges moveSelection(QPoint distance);
    // Index 0 into the selection (floating pixels are dropped).
    EditorChanges clearSelection();
    // Mirrors (Horizontal: left and right change places) or turns clockwise
    // by quarter turns the selection, or without one the whole picture with
    // its display offsets about the ground point. A quarter turn of the
    // whole picture changes its size, which a single page cannot take.
    EditorChanges flip(Qt::Orientation axis);
    EditorChanges rotate(int quarterTurns);
    // The picture becomes the selection, the area without index-0 rows and
    // columns at its edges, or grows and shrinks by borders (new pixels
    // index 0); the offsets follow so the sprite stays where the game draws
    // it. Collections and animations only.
    EditorChanges cropToSelection();
    EditorChanges trim();
    EditorChanges resizeCanvas(const QMargins &borders);
    // Every pixel of the picture (or of the selection) with the palette
    // index of the pixel under position (view pixels) gets the colour a fill
    // would use: the background colour for the left button, the foreground
    // for the right. On a single page, pixels of the same colour.
    EditorChanges replaceColour(Qt::MouseButton button, QPoint position);
    // The selection's pixels as the document keeps them: indexed with the
    // palette as colour table, or true colour on a single page. Null
    // without a selection.
    QImage selectionPixels();
    // Floating pixels at place (picture pixels), movable until put down: an
    // indexed region keeps its indices (shown in this document's palette),
    // anything else is matched to the palette like a picture import.
    EditorChanges paste(const QImage &region, QPoint place);
    // Whether a whole-picture size change (rotation by a quarter, crop,
    // trim, canvas size) can be made: not on a single page.
    bool canResizePicture() const;

signals:
    // The view bitmap is a new one (rebuild, zoom change, commit, undo).
    void viewReplaced();
    // Pixels inside rect changed (a null rect: all of them).
    void viewAreaChanged(const QRect &rect);
    void transparencyChanged();
    // An airbrush stroke began: its timer should run.
    void sprayStarted();
    // The palette file at path could not be read (reason: the reader's
    // explanation, if any); the operation goes on as it can.
    void paletteFileFailed(PaletteFileResult result, const QString &path, const QString &reason);
    // The selection's rectangle changed (or it was dropped).
    void selectionChanged();

private:
    ToolContext toolContext();
    // The reset sequence of open and new: picture 0, zoom 1, empty history,
    // fresh view flags and display origin; a single page takes the standard
    // palette.
    void startDocument(bool modified);
    // The entry that brings picture index back as it is now.
    UndoEntry snapshot(int index);
    // Records entry as the newest undo entry; the document is modified.
    void record(UndoEntry entry);
    // A change that no entry covers.
    void changedWithoutEntry();
    // Puts picture into the list at index as the current picture (one undo step).
    EditorChanges insertBeside(int index, const StiPicture &picture);
    // Flips the key-frame flag of the picture with that identity, if it is in
    // the list; returns the identity for the inverse entry (-1: none).
    int flipKeyFrame(int pictureId);
    // Removes picture index from the list; returns the entry that puts it back.
    UndoEntry takeOut(int index);
    // Puts entry into the document and the view; returns its inverse.
    UndoEntry apply(UndoEntry &entry);
    // Before a list command: floating pixels put down, pending view edits
    // written into their picture; false when the list cannot be edited.
    bool beginListCommand();
    // The indices held to the list, sorted, each once.
    QList<int> listed(const QList<int> &pictures) const;
    // Puts an Arrange entry into the document; returns its inverse.
    UndoEntry arrange(UndoEntry &entry);
    // Applies entry as a command of its own: its inverse is the undo step.
    EditorChanges arrangeAsCommand(UndoEntry entry);
    // The content command shared by offsets, flip, colours and trim: change
    // is called on a stored copy of each picture and says whether it changed.
    EditorChanges changeEach(const QList<int> &pictures,
                             const std::function<bool(StiPicture &)> &change);
    // The list in newOrder (present indices), the pictures of moved taken out
    // and put back where they land, with the key frames handed on as the
    // single commands do.
    EditorChanges reorder(const std::vector<int> &newOrder, const QList<int> &moved);
    EditorChanges step(bool forward);
    void clearDocument();
    // Writes pending view edits into their picture while the palette they
    // were painted in is still the document's.
    void commitBeforePaletteChange();
    EditorChanges paletteReplaced(const std::array<ColourValue, 256> &before);
    std::array<ColourValue, 256> paletteColours();
    bool currentValid() const;
    // CommitView; backToZoom false leaves the view at zoom 1 (with Zoom
    // restored) for a caller that replaces it at once.
    void commit(int pictureIndex, bool backToZoom);
    // View bitmaps are large (20 MB for 640 x 480 at zoom 4) and fresh memory
    // is slow to touch, so replaced views are kept for the next rebuild of
    // the same size: a commit's round trip and the rebuild after it then
    // allocate nothing.
    QImage takeBuffer(int width, int height);
    void install(QImage view);

    // The selection's mouse: a press inside a selection grabs its pixels,
    // elsewhere starts a new rectangle.
    void selectionPress(QPoint position);
    void selectionMove(QPoint position);
    void selectionRelease(QPoint position);
    // The view at picture resolution (one pixel per cell).
    QImage pictureImage() const;
    // Shows area (picture pixels) of picture in the view.
    void showPictureArea(const QImage &picture, const QRect &area);
    // Lifts the selection's pixels (one undo entry); the place becomes index 0.
    void lift();
    // Shows area of the picture beneath the floating pixels with them on top.
    void showFloatingArea(const QRect &area);
    // The floating pixels were replaced: rect takes their size about its
    // centre (or at place), and the view follows.
    void floatingReplaced(const QImage &pixels, std::optional<QPoint> place);
    // Forgets lifted pixels and a selection outside the picture; for every
    // new view content.
    void forgetFloating();
    void setSelectionRect(const QRect &rect);
    // The whole picture replaced by picture at the present zoom, the offsets
    // changed to offset and its opaque zeros to places (one undo entry
    // recorded before).
    EditorChanges replacePicture(const QImage &picture, QPoint offset,
                                 StiCodec::LiteralZeros places);
    QPoint currentOffset() const;
    // Where the view's pixels keep index 0 as opaque pixels.
    StiCodec::LiteralZeros viewPlaces() const;

    QList<int> m_chosen;
    QImage m_view;
    // The colours the commit keeps, so that every tool event shows them at once.
    KeptColour m_kept;
    bool m_transparencyShown = false;
    bool m_transparencyWanted = false;
    std::array<QImage, 2> m_spares; // most recently replaced first
    // A drag of the selection tool: where it began (picture pixels), and
    // whether it moves the selection's pixels or draws a new rectangle.
    struct SelectionDrag
    {
        bool active = false;
        bool moving = false;
        bool dragged = false; // has left the start pixel
        QPoint start;
        QPoint moved; // how far the pixels have gone so far
    } m_drag;
};
