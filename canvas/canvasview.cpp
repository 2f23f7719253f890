#include "canvasview.h"

#include "canvas/editorstate.h"
#include "canvas/scrollboxlayout.h"
#include "canvas/viewimage.h"
#include "canvas/viewscale.h"
#include "canvas/zoomlevels.h"
#include "colour/matching.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

CanvasView::CanvasView(EditorState &state, QWidget *parent) : QFrame(parent), m_state(state)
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

    m_image = new ViewImage;
    m_image->setObjectName(QStringLiteral("I1"));
    m_box->setWidget(m_image);

    connect(m_image, &ViewImage::pressed, this, &CanvasView::mousePressed);
    connect(m_image, &ViewImage::moved, this, &CanvasView::mouseMoved);
    connect(m_image, &ViewImage::released, this, &CanvasView::mouseReleased);
}

QImage &CanvasView::view()
{
    return m_image->image();
}

const QImage &CanvasView::view() const
{
    return m_image->image();
}

void CanvasView::viewChanged(const QRect &rect)
{
    m_image->imageChanged(rect);
}

ColourValue CanvasView::TransparentColour()
{
    return ColourValue(m_state.Document.PaletteEntry(0));
}

void CanvasView::layoutFor(int viewWidth, int viewHeight)
{
    ScrollBoxInput in;
    in.viewWidth = viewWidth;
    in.viewHeight = viewHeight;
    const QRect client = contentsRect();
    in.clientWidth = client.width();
    in.clientHeight = client.height();
    in.documentOpen = m_state.documentOpen();
    in.showPosition = m_showPosition;
    const int current = m_state.CurrentPicture;
    if (current >= 0 && current < m_state.Document.count()) {
        const StiPicture &picture = m_state.Document.picture(current);
        in.offsetX = picture.OffsetX;
        in.offsetY = picture.OffsetY;
    }
    in.originX = m_state.DisplayOriginX;
    in.originY = m_state.DisplayOriginY;
    in.horizontalBarHeight = m_box->horizontalScrollBar()->sizeHint().height();
    in.verticalBarWidth = m_box->verticalScrollBar()->sizeHint().width();
    m_box->setGeometry(ScrollBoxLayout(in).translated(client.topLeft()));
}

void CanvasView::P1Resize()
{
    layoutFor(view().width(), view().height());
}

void CanvasView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    P1Resize();
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseMoved(p - m_box->pos());
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseReleased(event->button(), p - m_box->pos());
}

QImage CanvasView::takeBuffer(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    for (QImage &spare : m_spares) {
        if (spare.width() == width && spare.height() == height && spare.isDetached())
            return std::exchange(spare, QImage());
    }
    return QImage(width, height, QImage::Format_RGB32);
}

void CanvasView::install(QImage view)
{
    QImage old = m_image->setImage(std::move(view));
    emit viewReplaced();
    // A bitmap someone else still shares (a clipboard copy) is not reused.
    if (old.isNull() || !old.isDetached() || old.format() != QImage::Format_RGB32)
        return;
    if (!m_spares[0].isNull())
        m_spares[1] = std::move(m_spares[0]);
    m_spares[0] = std::move(old);
}

void CanvasView::RenderView(const QImage &bitmap, int factor)
{
    const int width = bitmap.width() * factor;
    const int height = bitmap.height() * factor;
    layoutFor(width, height);
    // The view is a new bitmap object each time; the tools set pens anew.
    QImage view = takeBuffer(width, height);
    StretchNearestInto(bitmap, view);
    install(std::move(view));
}

void CanvasView::ChangeZoom(int step)
{
    int zoom = 1;
    if (step != 0) {
        zoom = m_state.Zoom + step;
        if (zoom == 3)
            zoom = 4;
        if (std::find(ZoomLevels.begin(), ZoomLevels.end(), zoom) == ZoomLevels.end())
            zoom = 1;
        // The single step of the zoom button leaves 4 out for a single page.
        if (step == 1 && m_state.isSinglePage() && zoom == 4)
            zoom = 1;
    }
    setZoom(zoom);
}

void CanvasView::setZoom(int zoom)
{
    // The ratio is a single-precision float, the sizes are truncated.
    const float ratio = float(zoom) / float(std::max(1, m_state.Zoom));
    const int width = int(float(view().width()) * ratio);
    const int height = int(float(view().height()) * ratio);
    // The stretch covers every pixel of the target, so a background fill
    // with the transparent colour would never show; skipping see-through
    // pixels would leave that fill, which is their own colour. Showing the
    // rescaled bitmap at factor 1 is installing it as it is.
    QImage scaled = takeBuffer(width, height);
    StretchNearestInto(view(), scaled);
    layoutFor(width, height);
    install(std::move(scaled));
    setTransparencyShown(m_transparencyButtonDown);

    if (m_state.Tool == ToolKind::TextTyping)
        m_state.Tool = ToolKind::TextPlace;
    m_state.StrokeActive = false;
    m_state.Zoom = zoom;
}

void CanvasView::CommitView(int pictureIndex)
{
    commit(pictureIndex, true);
}

void CanvasView::commit(int pictureIndex, bool backToZoom)
{
    const int index = pictureIndex < 0 ? m_state.CurrentPicture : pictureIndex;
    // Never write outside the picture list.
    if (index < 0 || m_state.CurrentPicture < 0 || index >= m_state.Document.count())
        return;

    const int zoom = m_state.Zoom;
    ChangeZoom(0);
    const QImage converted = m_state.isSinglePage()
                                 ? CopyAsTrueColor(view())
                                 : MatchToPalette(view(), m_state.Document.Header);
    StiPicture &picture = m_state.Document.picture(index);
    if (QImage *bitmap = picture.GetBitmap()) {
        // Assigned, not copied into: the picture takes the view's size.
        *bitmap = converted;
    } else if (!converted.isNull()) {
        // A picture without pixels (0 x 0) that received some, e.g. by an
        // import: rebuild it around them, keeping its other fields.
        StiPicture filled(&m_state.Document.Header, converted);
        filled.OffsetX = picture.OffsetX;
        filled.OffsetY = picture.OffsetY;
        filled.KeyFrame = picture.KeyFrame;
        filled.AnimationRecord = picture.AnimationRecord;
        filled.HasAnimationRecord = picture.HasAnimationRecord;
        picture = filled;
    }
    if (backToZoom)
        setZoom(zoom);
    else
        m_state.Zoom = zoom;
}

void CanvasView::UpdateView(bool transparencyButtonDown)
{
    m_transparencyButtonDown = transparencyButtonDown;
    const int current = m_state.CurrentPicture;
    if (current < 0 || current >= m_state.Document.count())
        return;

    if (m_state.ReloadView || m_state.ShownPicture != current) {
        setTransparencyShown(false);
        // The view is replaced right after the commit, so the commit's own
        // return to the zoom (a full rescale) is left out.
        if (m_state.ViewDirty)
            commit(m_state.ShownPicture, false);
        const QImage *bitmap = m_state.Document.picture(current).GetBitmap();
        RenderView(bitmap ? *bitmap : QImage(), m_state.Zoom);
        m_state.ReloadView = false;
        m_state.ViewDirty = false;
        m_state.ShownPicture = current;
    }
    setTransparencyShown(transparencyButtonDown);
}

void CanvasView::ComputeDisplayOrigin()
{
    const QPoint origin = ::ComputeDisplayOrigin(m_state.Document);
    m_state.DisplayOriginX = origin.x();
    m_state.DisplayOriginY = origin.y();
}

void CanvasView::scrollToTopLeft()
{
    m_box->horizontalScrollBar()->setValue(0);
    m_box->verticalScrollBar()->setValue(0);
}

void CanvasView::setTransparencyShown(bool on)
{
    // Switching off keeps the old key, so the see-through copy stays valid.
    m_image->setTransparency(on, on ? toQRgb(TransparentColour()) : m_image->transparencyKey());
}

bool CanvasView::transparencyShown() const
{
    return m_image->transparencyShown();
}

void CanvasView::replaceView(const QImage &source, int width, int height)
{
    setTransparencyShown(false);
    QImage view = takeBuffer(width, height);
    StretchNearestInto(source, view);
    layoutFor(width, height);
    install(std::move(view));
}
