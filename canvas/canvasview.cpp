/*
 * Hosts the editor's view image inside a scroll box and places that box within the frame. The
 * image's mouse signals are forwarded as this frame's own, and editor signals drive updates: a
 * replaced view re-lays the box out and reloads the image, area changes repaint parts of it, and
 * transparency and selection changes pass straight on. P1Resize is the single place where the box
 * geometry is set. Resizes, moves and centring all go through it, and the box shift it keeps is
 * what ties those calls together.
 */
#include "canvasview.h"

#include "canvas/editor.h"
#include "canvas/scrollboxlayout.h"
#include "canvas/viewimage.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

CanvasView::CanvasView(Editor &editor, QWidget *parent) : QFrame(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("P1"));
    setFrameShape(QFrame::NoFrame);

    m_box = new QScrollArea(this);
    m_box->setObjectName(QStringLiteral("SB1"));
    m_box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_box->setLineWidth(ScrollBoxBorder);
    m_box->setWidgetResizable(false);
    m_box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // See-through pixels of the view show this background.
    m_box->viewport()->setBackgroundRole(QPalette::Window);
    m_box->viewport()->setAutoFillBackground(true);

    m_image = new ViewImage(editor.view());
    m_image->setObjectName(QStringLiteral("I1"));
    m_box->setWidget(m_image);

    connect(m_image, &ViewImage::pressed, this, &CanvasView::mousePressed);
    connect(m_image, &ViewImage::moved, this, &CanvasView::mouseMoved);
    connect(m_image, &ViewImage::released, this, &CanvasView::mouseReleased);
    connect(&editor, &Editor::viewReplaced, this, &CanvasView::viewReplaced);
    connect(&editor, &Editor::viewAreaChanged, m_image, &ViewImage::imageChanged);
    connect(&editor, &Editor::transparencyChanged, this, &CanvasView::showTransparency);
    connect(&editor, &Editor::selectionChanged, m_image,
            [this] { m_image->setSelection(m_editor.State.Selection.Rect); });
    // Run once at construction so the box is placed and the image loaded before any editor signal
    // arrives.
    viewReplaced();
}

void CanvasView::viewReplaced()
{
    P1Resize();
    m_image->imageReplaced();
}

void CanvasView::showTransparency()
{
    const bool on = m_editor.transparencyShown();
    // Switching off keeps the old key, so the see-through copy stays valid.
    m_image->setTransparency(on, on ? toQRgb(m_editor.TransparentColour())
                                    : m_image->transparencyKey());
}

void CanvasView::P1Resize()
{
    const EditorState &state = m_editor.State;
    ScrollBoxInput in;
    in.viewWidth = m_editor.view().width();
    in.viewHeight = m_editor.view().height();
    const QRect client = contentsRect();
    in.clientWidth = client.width();
    in.clientHeight = client.height();
    in.documentOpen = state.documentOpen();
    in.showPosition = m_showPosition;
    const int current = state.CurrentPicture;
    // With no valid current picture, the input keeps its own offsets.
    if (current >= 0 && current < state.Document.count()) {
        const StiPicture &picture = state.Document.picture(current);
        in.offsetX = picture.OffsetX;
        in.offsetY = picture.OffsetY;
    }
    in.originX = state.DisplayOriginX;
    in.originY = state.DisplayOriginY;
    in.horizontalBarHeight = m_box->horizontalScrollBar()->sizeHint().height();
    in.verticalBarWidth = m_box->verticalScrollBar()->sizeHint().width();
    // The shift is kept as far as the box could follow it.
    const QRect centred = ScrollBoxLayout(in);
    in.shiftX = m_shift.x();
    in.shiftY = m_shift.y();
    const QRect placed = ScrollBoxLayout(in);
    // Storing placed minus centred keeps only the part of the shift the layout granted. For
    // example, if a shift of 50 is asked for but the box lands only 20 to the right of centre,
    // m_shift becomes 20.
    m_shift = placed.topLeft() - centred.topLeft();
    // The layout works in contentsRect coordinates, while the box's geometry is set in the
    // frame's.
    m_box->setGeometry(placed.translated(client.topLeft()));
}

void CanvasView::moveBox(QPoint distance)
{
    // Shifts add up across calls until centreBox resets them.
    m_shift += distance;
    P1Resize();
}

void CanvasView::centreBox()
{
    m_shift = QPoint();
    P1Resize();
}

void CanvasView::scrollToTopLeft()
{
    // Centring first means the scroll bars are reset on the final box layout.
    centreBox();
    m_box->horizontalScrollBar()->setValue(0);
    m_box->verticalScrollBar()->setValue(0);
}

void CanvasView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    P1Resize();
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Points are reported relative to the box's top-left corner, so a point left of or above the
    // box gives negative coordinates.
    emit mouseMoved(p - m_box->pos());
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseReleased(event->button(), p - m_box->pos());
}
