#pragma once
// The canvas size dialog: how many picture pixels to add (or, negative, cut
// away) on each side of the current picture. The window reads borders()
// after it was accepted.

#include <QDialog>
#include <QMargins>
#include <QSize>

class QLabel;
class QSpinBox;

class TFCanvasSize : public QDialog
{
    Q_OBJECT

public:
    explicit TFCanvasSize(QWidget *parent = nullptr);

    // Starts afresh for a picture of size: every border 0.
    void start(QSize pictureSize);
    QMargins borders() const;

    QSpinBox *SELeft, *SETop, *SERight, *SEBottom;
    QLabel *LNewSize;

private:
    void showNewSize();

    QSize m_pictureSize;
};
