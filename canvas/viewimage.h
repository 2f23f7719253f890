#pragma once
// The image I1: shows a view bitmap that someone else owns one to one, sized
// to it, and reports the mouse in view pixels. With the transparency display on, pixels of the
// key colour are not drawn, so the scroll box's background shows through.

#include "canvas/viewoverlays.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

class ViewImage : public QWidget
{
    Q_OBJECT
public:
    // image (Format_RGB32) must outlive the widget. Whoever paints on it
    // reports the changed area with imageChanged, so that the screen and the
    // see-through copy follow.
    explicit ViewImage(const QImage &image, QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }
    // The bitmap was replaced by another, possibly of another size.
    void imageReplaced();
    // The pixels inside rect (view pixels; a null rect means all) changed.
    void imageChanged(const QRect &rect = QRect());

    // Transparency display: pixels whose colour equals key (alpha ignored)
    // show the background.
    void setTransparency(bool on, QRgb key);
    bool transparencyShown() const { return m_transparent; }
    QRgb transparencyKey() const { return m_key; }

    // Grid, checkerboard and onion layers, drawn with the view but never into
    // it. The checkerboard and the onion layers show only through see-through
    // pixels.
    void setOverlays(const ViewOverlays &overlays);
    const ViewOverlays &overlays() const { return m_overlays; }
    // The selection's outline alone (picture pixels; empty: none).
    void setSelection(const QRect &selection);

    QSize sizeHint() const override { return m_image.size(); }

signals:
    void pressed(Qt::MouseButton button, QPoint position);
    void moved(QPoint position);
    void released(Qt::MouseButton button, QPoint position);
    // The mouse has left the view.
    void left();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refreshMasked(const QRegion &region);

    const QImage &m_image;
    bool m_transparent = false;
    QRgb m_key = 0;
    // The view with the key colour cut out, rebuilt only where the view
    // changed since it was last drawn (m_stale).
    QImage m_masked;
    QRegion m_stale;
    ViewOverlays m_overlays;
};
