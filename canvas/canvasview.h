#pragma once
// The canvas: the panel P1 with the scroll box SB1 and the image I1 that
// shows the editor's view bitmap. It lays the scroll box out for the view
// and the picture's display position and reports the mouse in view pixels;
// the editing itself happens in the Editor.

#include <QFrame>

class Editor;
class QScrollArea;
class ViewImage;

class CanvasView : public QFrame
{
    Q_OBJECT
public:
    explicit CanvasView(Editor &editor, QWidget *parent = nullptr);

    QScrollArea *scrollBox() const { return m_box; } // SB1
    ViewImage *image() const { return m_image; }     // I1

    // Lays the scroll box out for the view's present size.
    void P1Resize();
    // Scrolls the box to the view's top left corner (a new document starts
    // there), and centres a box smaller than the panel again.
    void scrollToTopLeft();
    // Moves a box smaller than the panel by distance from where it stands
    // (as far as the panel has room); centreBox puts it back in the middle.
    void moveBox(QPoint distance);
    void centreBox();

    // The "zeigen" check box: place the box by the picture's offsets.
    void setShowPosition(bool on) { m_showPosition = on; }
    bool showPosition() const { return m_showPosition; }

signals:
    // Mouse on the view, in view pixels; moves and releases over the panel
    // outside the box arrive translated by the box's position.
    void mousePressed(Qt::MouseButton button, QPoint position);
    void mouseMoved(QPoint position);
    void mouseReleased(Qt::MouseButton button, QPoint position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void viewReplaced();
    void showTransparency();

    Editor &m_editor;
    QScrollArea *m_box = nullptr;
    ViewImage *m_image = nullptr;
    bool m_showPosition = false;
    // How far the box stands from its centred place (see moveBox).
    QPoint m_shift;
};
