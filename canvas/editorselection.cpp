// The selection of the Editor: a rectangle of the current picture, its
// pixels lifted and moved, mirrored and turned, cleared, copied and pasted,
// and the whole-picture changes of size (turn, crop, trim, canvas size).
// Every change records its undo entry before it touches the view; a lift
// records one entry for everything up to the put-down.

#include "canvas/drawing.h"
#include "canvas/editor.h"
#include "canvas/regionops.h"
#include "colour/matching.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// As for new pictures: larger ones would make views of gigabytes.
constexpr int MaxCanvasSide = 4096;

// Division rounding down, also left of and above the view.
int floorDiv(int a, int b)
{
    // Plain division truncates toward zero, which would put view positions just left of or above
    // the picture into cell 0; this rounds toward minus infinity instead, so with b = 4, a = -1
    // gives -1 and a = -5 gives -2. b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Offsets are held in 16 signed bits; a result outside that range is clamped rather than wrapped,
// so 40000 becomes 32767.
std::int16_t offsetField(int value)
{
    return std::int16_t(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                        std::numeric_limits<std::int16_t>::max()));
}

QRect scaled(const QRect &r, int zoom)
{
    return QRect(r.topLeft() * zoom, r.size() * zoom);
}

} // namespace

// The view reduced back to one pixel per picture pixel, so it holds pending edits and any floating
// pixels where they are shown.
QImage Editor::pictureImage() const
{
    return drawing::stretched(m_view, pictureSize());
}

// Redraws only the part of area that lies inside picture, scaled by the zoom (at least 1), and
// reports that view rectangle as changed.
void Editor::showPictureArea(const QImage &picture, const QRect &area)
{
    const QRect inside = area & picture.rect();
    if (inside.isEmpty())
        return;
    const QRect target = scaled(inside, std::max(1, State.Zoom));
    drawing::stretch(m_view, target, picture, inside);
    viewChanged(target);
}

// Every empty rectangle is stored as the null QRect, so two empty selections compare equal and
// selectionChanged is emitted only on a real change.
void Editor::setSelectionRect(const QRect &rect)
{
    const QRect normal = rect.isEmpty() ? QRect() : rect;
    if (normal == State.Selection.Rect)
        return;
    State.Selection.Rect = normal;
    emit selectionChanged();
}

// A moved selection may hang over the picture's edge; after the put-down only its part inside the
// picture stays selected. The drag is reset too, so a caller in the middle of a drag must set it
// again.
void Editor::forgetFloating()
{
    PictureSelection &selection = State.Selection;
    selection.Floating = false;
    selection.Pixels = QImage();
    selection.Under = QImage();
    m_drag = SelectionDrag();
    setSelectionRect(selection.Rect & QRect(QPoint(0, 0), pictureSize()));
}

// Records the one undo entry that covers everything until the put-down. Under keeps the picture
// with the selected area filled with the transparent colour, Pixels the lifted area; the view is
// not redrawn, as it already shows the pixels where they lie.
void Editor::lift()
{
    PictureSelection &selection = State.Selection;
    if (selection.Floating || !selection.active())
        return;
    PushUndo();
    selection.Under = pictureImage();
    selection.Pixels = selection.Under.copy(selection.Rect);
    drawing::fillRect(selection.Under, selection.Rect, TransparentColour());
    // The place left behind is see-through, and so is index 0 among the
    // floating pixels.
    State.ViewPlaces = regionops::placesOutside(viewPlaces(), selection.Rect);
    selection.Floating = true;
    State.ViewDirty = true;
}

// Redraws area from Under, then the floating pixels over its overlap with Rect; from is that
// overlap in Pixels' own coordinates. With Rect at (10, 10) and area (0, 0, 12, 12), over is (10,
// 10, 2, 2) and from is (0, 0, 2, 2). Pixels past the picture's edge are never drawn.
void Editor::showFloatingArea(const QRect &area)
{
    const PictureSelection &selection = State.Selection;
    const QRect inside = area & selection.Under.rect();
    if (inside.isEmpty())
        return;
    const int zoom = std::max(1, State.Zoom);
    drawing::stretch(m_view, scaled(inside, zoom), selection.Under, inside);
    const QRect over = inside & selection.Rect;
    const QRect from = over.translated(-selection.Rect.topLeft());
    // Index 0 of floating pixels lets the picture show through, as the game
    // draws it; a single page has no see-through colour.
    if (!over.isEmpty() && State.isSinglePage())
        drawing::stretch(m_view, scaled(over, zoom), selection.Pixels, from);
    else if (!over.isEmpty())
        drawing::stretchTransparent(m_view, scaled(over, zoom), selection.Pixels, from,
                                    TransparentColour());
    viewChanged(scaled(inside, zoom));
}

// Without a place the new pixels are centred where the old ones were, which keeps a turned
// selection in place; the union of both rectangles is redrawn so the old place shows Under again.
void Editor::floatingReplaced(const QImage &pixels, std::optional<QPoint> place)
{
    PictureSelection &selection = State.Selection;
    const QRect before = selection.Rect;
    QRect after(QPoint(0, 0), pixels.size());
    if (place)
        after.moveTopLeft(*place);
    else
        after.moveCenter(before.center());
    selection.Pixels = pixels;
    selection.Rect = after;
    showFloatingArea(before | after);
    emit selectionChanged();
}

// Floating pixels are put down first; the rectangle is normalized so a drag from any corner works,
// then clipped to the picture.
EditorChanges Editor::select(const QRect &rect)
{
    if (!currentValid())
        return {};
    const EditorChanges changes = putDown();
    setSelectionRect(rect.normalized() & QRect(QPoint(0, 0), pictureSize()));
    return changes | EditorChange::Selection;
}

EditorChanges Editor::selectAll()
{
    return select(QRect(QPoint(0, 0), pictureSize()));
}

EditorChanges Editor::deselect()
{
    const EditorChanges changes = putDown();
    setSelectionRect(QRect());
    return changes | EditorChange::Selection;
}

EditorChanges Editor::putDown()
{
    if (!State.Selection.Floating)
        return {};
    // The view already shows the pixels in place; what lifting kept goes.
    forgetFloating();
    return EditorChange::Selection;
}

// Only the first move lifts and so records history; later moves merely shift Rect and redraw the
// old and new places.
EditorChanges Editor::moveSelection(QPoint distance)
{
    PictureSelection &selection = State.Selection;
    if (!currentValid() || !selection.active() || distance.isNull())
        return {};
    EditorChanges changes = EditorChange::Pixels | EditorChange::Selection;
    if (!selection.Floating) {
        lift();
        changes |= EditorChange::History;
    }
    const QRect before = selection.Rect;
    selection.Rect.translate(distance);
    showFloatingArea(before | selection.Rect);
    emit selectionChanged();
    return changes;
}

EditorChanges Editor::clearSelection()
{
    PictureSelection &selection = State.Selection;
    if (!currentValid() || !selection.active())
        return {};
    if (selection.Floating) {
        // The lifted pixels go; their place was cleared by the lift.
        const QRect area = selection.Rect;
        selection.Pixels.fill(0u);
        // Under is copied before forgetFloating drops it; its lifted area is already cleared, so
        // redrawing from it shows the hole.
        const QImage under = selection.Under;
        forgetFloating();
        showPictureArea(under, area);
        return EditorChange::Pixels | EditorChange::Selection;
    }
    // A selection not lifted is cleared straight in the view, and the places of opaque index 0
    // inside it are dropped so the cleared pixels read as transparent.
    PushUndo();
    State.ViewPlaces = regionops::placesOutside(viewPlaces(), selection.Rect);
    const int zoom = std::max(1, State.Zoom);
    const QRect target = scaled(selection.Rect, zoom);
    drawing::fillRect(m_view, target, TransparentColour());
    viewChanged(target);
    State.ViewDirty = true;
    return EditorChange::Pixels | EditorChange::History;
}

QPoint Editor::currentOffset() const
{
    const StiPicture &picture = State.Document.picture(State.CurrentPicture);
    return QPoint(picture.OffsetX, picture.OffsetY);
}

// ViewPlaces, once a whole-picture change has set it, overrides the shown picture's own places;
// with no shown picture there are none.
StiCodec::LiteralZeros Editor::viewPlaces() const
{
    if (State.ViewPlaces)
        return *State.ViewPlaces;
    if (State.ShownPicture < 0 || State.ShownPicture >= State.Document.count())
        return {};
    return State.Document.picture(State.ShownPicture).literalZeros();
}

// The shared end of the whole-picture changes; callers record their undo entry first. The view
// takes the new size times the zoom, and the transparency display is read before replaceView and
// set again after it. A single page keeps no offset.
EditorChanges Editor::replacePicture(const QImage &picture, QPoint offset,
                                     StiCodec::LiteralZeros places)
{
    State.ViewPlaces = std::move(places);
    const int zoom = std::max(1, State.Zoom);
    const bool seeThrough = m_transparencyShown;
    replaceView(picture, picture.width() * zoom, picture.height() * zoom);
    setTransparencyShown(seeThrough);
    State.ViewDirty = true;
    if (!State.isSinglePage()) {
        StiPicture &current = State.Document.picture(State.CurrentPicture);
        current.OffsetX = offsetField(offset.x());
        current.OffsetY = offsetField(offset.y());
    }
    return EditorChange::Pixels | EditorChange::View | EditorChange::Picture |
           EditorChange::Offset | EditorChange::History | EditorChange::Selection;
}

// Floating pixels are mirrored where they float, with no new undo entry; a selection not lifted is
// mirrored inside its rectangle, and with no selection the whole view turns over and the offset
// follows.
EditorChanges Editor::flip(Qt::Orientation axis)
{
    if (!currentValid() || m_view.isNull())
        return {};
    PictureSelection &selection = State.Selection;
    const bool horizontal = axis == Qt::Horizontal;
    if (selection.Floating) {
        floatingReplaced(selection.Pixels.mirrored(horizontal, !horizontal),
                         selection.Rect.topLeft());
        return EditorChange::Pixels;
    }
    PushUndo();
    State.ViewDirty = true;
    if (selection.active()) {
        State.ViewPlaces = regionops::mirroredPlaces(viewPlaces(), selection.Rect, axis);
        const QImage part = pictureImage().copy(selection.Rect).mirrored(horizontal, !horizontal);
        const int zoom = std::max(1, State.Zoom);
        drawing::stretch(m_view, scaled(selection.Rect, zoom), part, part.rect());
        viewChanged(scaled(selection.Rect, zoom));
        return EditorChange::Pixels | EditorChange::History;
    }
    // Whole cells mirror onto whole cells: the view turns over in place.
    State.ViewPlaces =
        regionops::mirroredPlaces(viewPlaces(), QRect(QPoint(0, 0), pictureSize()), axis);
    m_view.mirror(horizontal, !horizontal);
    viewChanged();
    if (State.isSinglePage())
        return EditorChange::Pixels | EditorChange::History;
    // Horizontally x becomes -(x + width): offset -10 on a 32-pixel picture gives -22, so each
    // pixel's distance from the ground point is mirrored.
    const QPoint offset = regionops::flippedOffset(currentOffset(), pictureSize(), axis);
    StiPicture &current = State.Document.picture(State.CurrentPicture);
    current.OffsetX = offsetField(offset.x());
    current.OffsetY = offsetField(offset.y());
    return EditorChange::Pixels | EditorChange::History | EditorChange::Picture |
           EditorChange::Offset;
}

EditorChanges Editor::rotate(int quarterTurns)
{
    // Any count is brought into 0 to 3, so -1 becomes three quarter turns.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (!currentValid() || m_view.isNull() || turns == 0)
        return {};
    PictureSelection &selection = State.Selection;
    if (selection.active()) {
        EditorChanges changes = EditorChange::Pixels | EditorChange::Selection;
        if (!selection.Floating) {
            lift();
            changes |= EditorChange::History;
        }
        floatingReplaced(regionops::rotated(selection.Pixels, turns), std::nullopt);
        return changes;
    }
    // Odd turns swap width and height, which a single page cannot take; a half turn keeps the size
    // and is allowed there.
    if (turns % 2 == 1 && !canResizePicture())
        return {};
    PushUndo();
    const QSize size = pictureSize();
    return replacePicture(regionops::rotated(pictureImage(), turns),
                          regionops::rotatedOffset(currentOffset(), size, turns),
                          regionops::rotatedPlaces(viewPlaces(), size, turns));
}

bool Editor::canResizePicture() const
{
    return currentValid() && !State.isSinglePage();
}

EditorChanges Editor::cropToSelection()
{
    if (!canResizePicture() || !State.Selection.active())
        return {};
    // Putting down clips Rect to the picture, so area lies inside it; a crop to the whole picture
    // changes nothing.
    putDown();
    const QRect area = State.Selection.Rect;
    if (area == QRect(QPoint(0, 0), pictureSize()))
        return {};
    PushUndo();
    setSelectionRect(QRect());
    return replacePicture(pictureImage().copy(area),
                          regionops::croppedOffset(currentOffset(), area),
                          regionops::croppedPlaces(viewPlaces(), area));
}

EditorChanges Editor::trim()
{
    if (!canResizePicture())
        return {};
    putDown();
    const StiCodec::LiteralZeros places = viewPlaces();
    // The smallest rectangle holding every non-zero index and every opaque index 0; an
    // all-transparent picture gives an empty one and is left alone.
    const QRect used = regionops::usedArea(indexedPicture(), places);
    if (used.isEmpty() || used == QRect(QPoint(0, 0), pictureSize()))
        return {};
    PushUndo();
    setSelectionRect(QRect());
    return replacePicture(pictureImage().copy(used),
                          regionops::croppedOffset(currentOffset(), used),
                          regionops::croppedPlaces(places, used));
}

EditorChanges Editor::resizeCanvas(const QMargins &borders)
{
    if (!canResizePicture() || borders.isNull())
        return {};
    // Negative margins shrink the canvas; a size of nothing or over 4096 on a side is refused
    // before anything is put down or recorded.
    const QSize size = pictureSize().grownBy(borders);
    if (size.isEmpty() || size.width() > MaxCanvasSide || size.height() > MaxCanvasSide)
        return {};
    putDown();
    PushUndo();
    setSelectionRect(QRect());
    // The arguments are evaluated before replacePicture runs, so pictureSize() here is still the
    // old size.
    return replacePicture(regionops::bordered(pictureImage(), borders, toQRgb(TransparentColour())),
                          regionops::borderedOffset(currentOffset(), borders),
                          regionops::borderedPlaces(viewPlaces(), pictureSize(), borders));
}

EditorChanges Editor::replaceColour(Qt::MouseButton button, QPoint position)
{
    if (!currentValid() || m_view.isNull())
        return {};
    const int zoom = std::max(1, State.Zoom);
    // The view position in whole cells, rounded down so positions left of or above the picture
    // fall outside it.
    const QPoint cell(floorDiv(position.x(), zoom), floorDiv(position.y(), zoom));
    if (!QRect(QPoint(0, 0), pictureSize()).contains(cell))
        return {};
    EditorChanges changes = putDown();
    // The right button paints ForeColor and the left BackColor, within the selection or else the
    // whole picture.
    const QRgb colour = toQRgb(button == Qt::RightButton ? State.ForeColor : State.BackColor);
    const QRect area =
        State.Selection.active() ? State.Selection.Rect : QRect(QPoint(0, 0), pictureSize());
    QImage picture = pictureImage();
    QRect changed;
    // A single page matches the clicked true colour; an indexed picture matches the clicked index,
    // so two entries of the same colour stay apart.
    if (State.isSinglePage()) {
        changed = regionops::replaceColour(picture, area, picture.pixel(cell), colour);
    } else {
        const QImage indices = indexedPicture();
        changed = regionops::replaceIndex(picture, indices, area,
                                          indices.constScanLine(cell.y())[cell.x()], colour);
    }
    if (changed.isEmpty())
        return changes;
    // The change was made on a copy, so the undo entry, taken only when something changed, still
    // holds the view from before.
    PushUndo();
    showPictureArea(picture, changed);
    State.ViewDirty = true;
    return changes | EditorChange::Pixels | EditorChange::History;
}

QImage Editor::selectionPixels()
{
    if (!currentValid() || !State.Selection.active())
        return QImage();
    // Read from the view, so floating pixels are copied where they are shown; an indexed picture
    // gives indices, a single page colours.
    if (State.isSinglePage())
        return pictureImage().copy(State.Selection.Rect);
    return indexedPicture().copy(State.Selection.Rect);
}

EditorChanges Editor::paste(const QImage &region, QPoint place)
{
    if (!currentValid() || region.isNull() || m_view.isNull())
        return {};
    EditorChanges changes = putDown();
    QImage pixels;
    if (State.isSinglePage()) {
        pixels = CopyAsTrueColor(region);
    } else {
        // Indices travel as they are; colours find their nearest entries.
        QImage indices = region.format() == QImage::Format_Indexed8
                             ? region.copy()
                             : MatchToPalette(CopyAsTrueColor(region), State.Document.Header);
        // With the palette as colour table, stretched turns the indices into the colours the view
        // shows.
        indices.setColorTable(State.Document.Header.PaletteHandle);
        pixels = drawing::stretched(indices, indices.size());
    }
    PushUndo();
    PictureSelection &selection = State.Selection;
    // Under is the picture with no hole, as the pasted pixels were never part of it; moving them
    // away shows it unchanged.
    selection.Under = pictureImage();
    selection.Floating = true;
    State.ViewDirty = true;
    floatingReplaced(pixels, place);
    return changes | EditorChange::Pixels | EditorChange::History | EditorChange::Selection;
}

// --- the selection tool's mouse ------------------------------------------------------

void Editor::selectionPress(QPoint position)
{
    const int zoom = std::max(1, State.Zoom);
    const QPoint cell(floorDiv(position.x(), zoom), floorDiv(position.y(), zoom));
    m_drag = SelectionDrag();
    m_drag.active = true;
    m_drag.start = cell;
    if (State.Selection.active() && State.Selection.Rect.contains(cell)) {
        m_drag.moving = true;
        return;
    }
    // A click outside puts floating pixels down; without a drag it selects
    // nothing.
    putDown();
    // Set again because putDown clears the drag when it forgets floating pixels.
    m_drag.active = true;
    m_drag.start = cell;
    setSelectionRect(QRect());
}

void Editor::selectionMove(QPoint position)
{
    if (!m_drag.active)
        return;
    const int zoom = std::max(1, State.Zoom);
    const QPoint cell(floorDiv(position.x(), zoom), floorDiv(position.y(), zoom));
    if (m_drag.moving) {
        // Only the cells not yet applied: from start (5, 5) with (2, 0) already moved, a pointer
        // at cell (8, 6) steps by (1, 1).
        const QPoint step = cell - m_drag.start - m_drag.moved;
        if (!step.isNull()) {
            moveSelection(step);
            m_drag.moved += step;
        }
        return;
    }
    // A click without a drag selects nothing; once dragged, the start
    // pixel alone is a selection of one pixel.
    m_drag.dragged = m_drag.dragged || cell != m_drag.start;
    if (!m_drag.dragged)
        return;
    // Corners are inclusive, so dragging back onto the start cell selects that one pixel; no
    // put-down is needed here, as the press already made it.
    const QRect span(
        QPoint(std::min(cell.x(), m_drag.start.x()), std::min(cell.y(), m_drag.start.y())),
        QPoint(std::max(cell.x(), m_drag.start.x()), std::max(cell.y(), m_drag.start.y())));
    setSelectionRect(span & QRect(QPoint(0, 0), pictureSize()));
}

void Editor::selectionRelease(QPoint position)
{
    selectionMove(position);
    m_drag.active = false;
}
