/*
 * Shows a borrowed RGB32 bitmap at its own size and turns mouse events into signals in view
 * pixels. With transparency on, painting draws the underlay and then m_masked. m_masked is a
 * premultiplied copy in which the key colour has alpha 0 and every other pixel is opaque. m_stale
 * marks the parts of that copy that no longer match the bitmap; only painting rebuilds them. The
 * widget never compares pixels itself, so every change must come in through imageChanged or
 * imageReplaced.
 */
#include "viewimage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

QPoint viewPixel(const QPointF &position)
{
    // Floor rather than truncation, so a position just left of or above the widget gives -1, not
    // 0.
    return QPoint(int(std::floor(position.x())), int(std::floor(position.y())));
}

} // namespace

ViewImage::ViewImage(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image)
{
    // Never fill the background: see-through pixels show the parent's.
    setAutoFillBackground(false);
    // With opaque painting off, Qt paints the parent beneath the widget first, which is what shows
    // through cleared pixels.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ViewImage::imageReplaced()
{
    // The see-through copy keeps its storage when the size stays.
    m_stale = QRegion(m_image.rect());
    resize(m_image.size());
    update();
}

void ViewImage::imageChanged(const QRect &rect)
{
    // A null rect means the whole image; any other rect is clipped to the image, so changes
    // outside it are ignored.
    const QRect changed = rect.isNull() ? m_image.rect() : (rect & m_image.rect());
    if (changed.isEmpty())
        return;
    // The see-through copy is only kept up to date while it is shown; in
    // between, one change makes all of it stale (a single rectangle).
    if (m_transparent)
        m_stale += changed;
    else
        m_stale = QRegion(m_image.rect());
    update(changed);
}

void ViewImage::setTransparency(bool on, QRgb key)
{
    // The alpha byte is dropped here and in refreshMasked, so two keys that differ only in alpha
    // count as the same key.
    key &= 0x00FFFFFFu;
    if (on == m_transparent && (!on || key == m_key))
        return;
    // Every pixel's mask depends on the key, so a new key makes the whole copy stale.
    if (key != m_key)
        m_stale = QRegion(m_image.rect());
    m_transparent = on;
    m_key = key;
    update();
}

void ViewImage::refreshMasked(const QRegion &region)
{
    // A new size reallocates the copy and marks all of it stale.
    if (m_masked.size() != m_image.size()) {
        m_masked = QImage(m_image.size(), QImage::Format_ARGB32_Premultiplied);
        m_stale = QRegion(m_image.rect());
    }
    // Only the stale part inside the repaint region is rebuilt; the rest stays stale until a paint
    // reaches it.
    const QRegion todo = m_stale & region;
    for (const QRect &r : todo) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(m_image.constScanLine(y)) + r.left();
            auto *out = reinterpret_cast<QRgb *>(m_masked.scanLine(y)) + r.left();
            for (int x = 0; x < r.width(); ++x) {
                const QRgb p = in[x] & 0x00FFFFFFu;
                // For example, with key 0x00FF00FF the pixel 0xFFFF00FF becomes 0, fully
                // see-through premultiplied, and 0xFF102030 stays opaque.
                out[x] = p == m_key ? 0u : (p | 0xFF000000u);
            }
        }
    }
    m_stale -= todo;
}

void ViewImage::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    const QRect area = event->rect() & m_image.rect();
    if (m_transparent) {
        PaintUnderlay(painter, area, m_overlays);
        refreshMasked(event->region());
        painter.drawImage(area, m_masked, area);
    } else {
        painter.drawImage(area, m_image, area);
    }
    if (m_overlays.grid)
        PaintGrid(painter, area, m_overlays.zoom);
    PaintSelection(painter, m_overlays.selection, m_overlays.zoom);
}

void ViewImage::setSelection(const QRect &selection)
{
    if (selection == m_overlays.selection)
        return;
    const int zoom = m_overlays.zoom;
    // The old outline's area is repainted too, so that the outline disappears from there.
    update(SelectionOutlineArea(m_overlays.selection, zoom));
    m_overlays.selection = selection;
    update(SelectionOutlineArea(selection, zoom));
}

void ViewImage::setOverlays(const ViewOverlays &overlays)
{
    // Every refresh hands the overlays over; only a change costs a repaint.
    if (overlays == m_overlays)
        return;
    // Compares everything but the selection; when only the selection differs, just the old and new
    // outline areas are repainted.
    const bool onlySelection = [&] {
        ViewOverlays same = overlays;
        same.selection = m_overlays.selection;
        return same == m_overlays;
    }();
    if (onlySelection) {
        setSelection(overlays.selection);
        return;
    }
    m_overlays = overlays;
    update();
}

void ViewImage::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button(), viewPixel(event->position()));
}

void ViewImage::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(viewPixel(event->position()));
}

void ViewImage::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(event->button(), viewPixel(event->position()));
}

void ViewImage::leaveEvent(QEvent *event)
{
    // Calls the base handler before telling listeners that the mouse has gone.
    QWidget::leaveEvent(event);
    emit left();
}
