#pragma once
// The canvas: the panel P1 with the scroll box SB1 and the image I1 that
// holds the view bitmap, the current picture enlarged by the zoom. Owns the
// zoom changes, the commit of the view into its picture, the rebuild of the
// view at each refresh and the transparency display. Works on the editor
// state the main window owns.

#include "sti/colourvalue.h"

#include <QFrame>
#include <QImage>

#include <array>

class QScrollArea;
class ViewImage;
struct EditorState;

class CanvasView : public QFrame
{
    Q_OBJECT
public:
    explicit CanvasView(EditorState &state, QWidget *parent = nullptr);

    QScrollArea *scrollBox() const { return m_box; } // SB1
    ViewImage *image() const { return m_image; }     // I1

    // The view bitmap (Format_RGB32) on which the tools paint. After painting,
    // report the changed area with viewChanged (a null rect means all of it).
    QImage &view();
    const QImage &view() const;
    void viewChanged(const QRect &rect = QRect());

    // Shows bitmap enlarged by factor (a copy; bitmap is not kept) and lays
    // the scroll box out for the new size.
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
    // Writes the view into picture pictureIndex (negative: the current
    // picture), matched to the palette or copied as true colour. The picture
    // takes the view's size. Leaves ViewDirty alone.
    void CommitView(int pictureIndex);
    // The view part of each refresh while a document is open: rebuild the
    // view when ReloadView is set or another picture was chosen (committing
    // pending edits into the picture they belong to first), then apply the
    // transparency display as the button says.
    void UpdateView(bool transparencyButtonDown);
    // Lays the scroll box out for the view's present size.
    void P1Resize();
    // Sets DisplayOriginX/Y from the document (on open and new).
    void ComputeDisplayOrigin();
    // Scrolls the box to the view's top left corner (a new document starts there).
    void scrollToTopLeft();

    // The colour of palette entry 0, read anew each time.
    ColourValue TransparentColour();

    // The "zeigen" check box: place the box by the picture's offsets.
    void setShowPosition(bool on) { m_showPosition = on; }
    bool showPosition() const { return m_showPosition; }

    // The transparency display of the present view (on with the key
    // TransparentColour, or off); UpdateView and ChangeZoom set it too.
    void setTransparencyShown(bool on);
    bool transparencyShown() const;

    // Replaces the view bitmap by source stretched over width x height (the
    // size at the present zoom), with the transparency display off, and lays
    // the scroll box out for it.
    void replaceView(const QImage &source, int width, int height);

signals:
    // Mouse on the view, in view pixels; moves and releases over the panel
    // outside the box arrive translated by the box's position.
    void mousePressed(Qt::MouseButton button, QPoint position);
    void mouseMoved(QPoint position);
    void mouseReleased(Qt::MouseButton button, QPoint position);
    // The view bitmap was replaced by a new one (rebuild, zoom change,
    // commit, undo): whatever was set up on the old one (pen, brush, font)
    // starts again from the defaults.
    void viewReplaced();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layoutFor(int viewWidth, int viewHeight);
    // CommitView; backToZoom false leaves the view at zoom 1 (with Zoom
    // restored) for a caller that replaces it at once.
    void commit(int pictureIndex, bool backToZoom);
    // View bitmaps are large (20 MB for 640 x 480 at zoom 4) and fresh memory
    // is slow to touch, so replaced views are kept for the next rebuild of
    // the same size: a commit's round trip and the rebuild after it then
    // allocate nothing.
    QImage takeBuffer(int width, int height);
    void install(QImage view);

    EditorState &m_state;
    QScrollArea *m_box = nullptr;
    ViewImage *m_image = nullptr;
    bool m_showPosition = false;
    bool m_transparencyButtonDown = false;
    std::array<QImage, 2> m_spares; // most recently replaced first
};
