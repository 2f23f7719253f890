#pragma once
// The colour picker: a red-green field at the current blue, a blue strip at
// the current red and green, a preview and three spin edits. The caller sets
// ChosenColor, shows the dialog modally and reads ChosenColor back; only "Ok"
// changes it.

#include "sti/colourvalue.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

// A fixed-size 32-bit picture the dialog paints into directly; it reports
// its mouse events in its own coordinates.
class ColourImage : public QWidget
{
public:
    ColourImage(int width, int height, QWidget *parent);

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    std::function<void()> onPress;
    std::function<void(QPoint)> onMove;
    std::function<void()> onRelease;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
};

class TFColSelect : public QDialog
{
    Q_OBJECT

public:
    explicit TFColSelect(QWidget *parent = nullptr);

    ColourImage *I1; // red-green field, 256 x 256
    ColourImage *I2; // blue strip, 25 x 256
    ColourImage *I3; // preview, 73 x 73
    QFrame *Bevel1;
    QFrame *Bevel2;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QSpinBox *SER;
    QSpinBox *SEG;
    QSpinBox *SEB;
    QPushButton *BOk;
    QPushButton *BCanc;

    int Red = 0;
    int Green = 0;
    int Blue = 0;
    bool Dragging = false;       // a button went down on I1 or I2 and is not released yet
    bool Ready = false;          // spin-edit changes redraw only once FormShow is through
    ColourValue ChosenColor = 0; // 0x00BBGGRR: input before showing, result of "Ok"

    // Runs at every showing: takes the colour from ChosenColor.
    void FormShow();
    // Press and release on either image.
    void I1MouseDown();
    void I1MouseUp();
    // Pointer moves over the field or the strip, in that image's coordinates.
    void I1MouseMove(QPoint pos);
    void I2MouseMove(QPoint pos);
    // Spin-edit changes: SER and SEG share the first.
    void SEGChange();
    void SEBChange();
    void BOkClick();
    void BCancClick();

    // The colour the markers are drawn with for the current colour.
    QRgb markerColour() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void writeI1Row(int y);
    void writeI2Row(int y);
    void fillI1();
    void fillI2();
    void drawMarkers();
    void eraseCircle();
    void eraseLine();
};
