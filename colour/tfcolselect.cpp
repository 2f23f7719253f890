/*
 * Implements a colour picker dialog. A 256 x 256 field shows every red and green mix at the
 * current blue, a 25-pixel strip shows every blue at the current red and green, and a square
 * previews the colour. Each ColourImage hands its press, move and release to the dialog through
 * callbacks; the dialog then rewrites the affected pixel rows, redraws circle, line and preview
 * through drawMarkers, and mirrors the values into the spin edits. Spin-edit changes take the
 * reverse path, guarded by Ready and Dragging so values the dialog writes itself do not redraw
 * twice. FormShow must run before any interaction, since it loads the colour and draws the first
 * picture.
 */
#include "colour/tfcolselect.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

ColourImage::ColourImage(int width, int height, QWidget *parent)
    : QWidget(parent), m_image(width, height, QImage::Format_RGB32)
{
    // Starts white so the widget paints a defined picture before the dialog first fills it.
    m_image.fill(Qt::white);
    setFixedSize(width, height);
}

void ColourImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

// Each handler calls its callback only when one is set, since calling an empty std::function
// throws.
void ColourImage::mousePressEvent(QMouseEvent *)
{
    if (onPress)
        onPress();
}

// Without mouse tracking Qt delivers moves only while a button is held, and keeps sending them to
// the pressed widget even outside it, so positions can lie beyond the image and the receivers
// clamp them.
void ColourImage::mouseMoveEvent(QMouseEvent *event)
{
    if (onMove)
        onMove(event->position().toPoint());
}

void ColourImage::mouseReleaseEvent(QMouseEvent *)
{
    if (onRelease)
        onRelease();
}

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// Range 0 to 255, starting at 255; the three edits share x 400 and differ only in y.
QSpinBox *makeSpinEdit(QWidget *parent, const char *name, int y)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, 255);
    spin->setValue(255);
    spin->setGeometry(400, y, 49, 21);
    return spin;
}

QFrame *makeBevel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QString::fromLatin1(name));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(geometry);
    return bevel;
}

} // namespace

TFColSelect::TFColSelect(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FColSelect"));
    setWindowTitle(tr("Farbwähler"));
    setFixedSize(459, 289);

    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    const QColor blue(0, 0, 255);

    Bevel1 = makeBevel(this, "Bevel1", QRect(24, 8, 260, 260));
    Bevel2 = makeBevel(this, "Bevel2", QRect(312, 8, 29, 260));

    I1 = new ColourImage(256, 256, this);
    I1->setObjectName(QStringLiteral("I1"));
    I1->move(26, 10);
    I2 = new ColourImage(25, 256, this);
    I2->setObjectName(QStringLiteral("I2"));
    I2->move(314, 10);
    I3 = new ColourImage(73, 73, this);
    I3->setObjectName(QStringLiteral("I3"));
    I3->move(376, 8);

    Label1 = makeLabel(this, "Label1", tr("> > >   grün  > > >"), green);
    Label1->move(27, 272);
    Label1->adjustSize();
    Label2 = makeLabel(this, "Label2", tr("/\\ /\\ /\\    r o t    /\\ /\\ /\\"), red);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setWordWrap(true);
    Label2->setGeometry(8, 126, 9, 153);
    Label3 = makeLabel(this, "Label3", tr("/\\ /\\ /\\    b l a u   /\\ /\\ /\\"), blue);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3->setWordWrap(true);
    Label3->setGeometry(353, 110, 7, 169);
    Label4 = makeLabel(this, "Label4", tr("R:"), red);
    Label4->move(376, 116);
    Label4->adjustSize();
    Label5 = makeLabel(this, "Label5", tr("G:"), green);
    Label5->move(376, 140);
    Label5->adjustSize();
    Label6 = makeLabel(this, "Label6", tr("B:"), blue);
    Label6->move(376, 164);
    Label6->adjustSize();

    SER = makeSpinEdit(this, "SER", 112);
    SEG = makeSpinEdit(this, "SEG", 136);
    SEB = makeSpinEdit(this, "SEB", 160);

    BOk = new QPushButton(tr("Ok"), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BOk->setGeometry(376, 208, 75, 25);
    BOk->setDefault(true);
    BCanc = new QPushButton(tr("Abbruch"), this);
    BCanc->setObjectName(QStringLiteral("BCanc"));
    BCanc->setGeometry(376, 240, 75, 25);
    BCanc->setAutoDefault(false);

    // Both images share the press and release handlers, so one Dragging flag covers a drag that
    // starts on either; only the moves go to separate handlers.
    for (ColourImage *image : {I1, I2}) {
        image->onPress = [this] { I1MouseDown(); };
        image->onRelease = [this] { I1MouseUp(); };
    }
    I1->onMove = [this](QPoint pos) { I1MouseMove(pos); };
    I2->onMove = [this](QPoint pos) { I2MouseMove(pos); };

    // SER and SEG both lead to SEGChange because red and green together place the circle in the
    // field, while SEB alone changes the field's blue.
    connect(SER, &QSpinBox::valueChanged, this, [this] { SEGChange(); });
    connect(SEG, &QSpinBox::valueChanged, this, [this] { SEGChange(); });
    connect(SEB, &QSpinBox::valueChanged, this, [this] { SEBChange(); });
    connect(BOk, &QPushButton::clicked, this, &TFColSelect::BOkClick);
    connect(BCanc, &QPushButton::clicked, this, &TFColSelect::BCancClick);
}

void TFColSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised dialog;
    // only a show by the program reloads ChosenColor, so restoring keeps a colour being edited.
    if (!event->spontaneous())
        FormShow();
}

void TFColSelect::FormShow()
{
    // Ready stays false while the spin edits are set below, so their valueChanged signals reach
    // SEGChange and SEBChange but return before redrawing what this method already drew.
    Ready = false;
    Red = redOf(ChosenColor);
    Green = greenOf(ChosenColor);
    Blue = blueOf(ChosenColor);
    fillI1();
    fillI2();
    drawMarkers();
    Dragging = false;
    SER->setValue(Red);
    SEG->setValue(Green);
    SEB->setValue(Blue);
    Ready = true;
}

void TFColSelect::writeI1Row(int y)
{
    // Row y holds red 255 - y, so red grows upward and green grows rightward: y 0, x 10 with Blue
    // 40 gives (255, 10, 40).
    auto *row = reinterpret_cast<QRgb *>(I1->image().scanLine(y));
    for (int x = 0; x < 256; ++x)
        row[x] = qRgb(255 - y, x, Blue);
}

void TFColSelect::writeI2Row(int y)
{
    auto *row = reinterpret_cast<QRgb *>(I2->image().scanLine(y));
    // The whole row takes one colour with blue 255 - y, so the bottom row, y 255, is blue 0.
    const QRgb colour = qRgb(Red, Green, 255 - y);
    std::fill(row, row + I2->image().width(), colour);
}

void TFColSelect::fillI1()
{
    for (int y = 0; y < 256; ++y)
        writeI1Row(y);
    I1->update();
}

void TFColSelect::fillI2()
{
    for (int y = 0; y < 256; ++y)
        writeI2Row(y);
    I2->update();
}

QRgb TFColSelect::markerColour() const
{
    // White markers on darker colours, black on lighter ones, split at 382, just under half the
    // largest sum of 765: (255, 127, 0) sums to 382 and gets white, (255, 128, 0) gets black.
    return Red + Green + Blue <= 382 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

void TFColSelect::drawMarkers()
{
    const QRgb pen = markerColour();
    {
        // Outline of the ellipse in the rectangle (Green - 4, 251 - Red) to
        // (Green + 4, 259 - Red), right and bottom edges excluded.
        QPainter p(&I1->image());
        // Antialiasing off keeps the outline to single pixels of exactly the marker colour.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(pen), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(Green - 4, 251 - Red, 7, 7));
    }
    // The line lies on the strip row of the current blue, 255 - Blue; Blue 0 puts it on the bottom
    // row.
    auto *line = reinterpret_cast<QRgb *>(I2->image().scanLine(255 - Blue));
    std::fill(line, line + I2->image().width(), pen);
    I3->image().fill(qRgb(Red, Green, Blue));
    I1->update();
    I2->update();
    I3->update();
}

void TFColSelect::eraseCircle()
{
    // The circle lies within the rows of red values Red - 6 .. Red + 5.
    for (int r = Red - 6; r <= Red + 5; ++r) {
        // Rows beyond the field are skipped: with Red 2 the loop reaches red -4, which has no row.
        if (r >= 0 && r <= 255)
            writeI1Row(255 - r);
    }
    I1->update();
}

void TFColSelect::eraseLine()
{
    // Must run before Blue changes, because the row to restore is found from the old Blue.
    writeI2Row(255 - Blue);
    I2->update();
}

void TFColSelect::I1MouseDown()
{
    Dragging = true;
}

void TFColSelect::I1MouseUp()
{
    Dragging = false;
}

void TFColSelect::I1MouseMove(QPoint pos)
{
    if (!Dragging)
        return;
    // A pointer at (300, -5) clamps to x 255, y 0, which gives Red 255 and Green 255.
    const int x = std::clamp(pos.x(), 0, 255);
    const int y = std::clamp(pos.y(), 0, 255);
    // The circle is erased at the old red before Red changes; the field keeps its blue, so only
    // those rows need rewriting, while the strip depends on red and green and is refilled.
    eraseCircle();
    Red = 255 - y;
    Green = x;
    fillI2();
    drawMarkers();
    // Dragging is still true, so the valueChanged these calls raise returns early in SEGChange.
    SER->setValue(Red);
    SEG->setValue(Green);
}

void TFColSelect::I2MouseMove(QPoint pos)
{
    if (!Dragging)
        return;
    const int y = std::clamp(pos.y(), 0, 255);
    eraseLine();
    Blue = 255 - y;
    // Blue changes every pixel of the field, so fillI1 rewrites it whole, the old circle included.
    fillI1();
    drawMarkers();
    SEB->setValue(Blue);
}

void TFColSelect::SEGChange()
{
    // Nothing is redrawn while either edit is empty during typing, during a drag, or before
    // FormShow has finished.
    if (SEG->cleanText().isEmpty() || SER->cleanText().isEmpty() || Dragging || !Ready)
        return;
    eraseCircle();
    Red = SER->value();
    Green = SEG->value();
    fillI2();
    drawMarkers();
}

void TFColSelect::SEBChange()
{
    if (SEB->cleanText().isEmpty() || Dragging || !Ready)
        return;
    eraseLine();
    Blue = SEB->value();
    fillI1();
    drawMarkers();
}

void TFColSelect::BOkClick()
{
    // ChosenColor is written only here; Cancel or closing the window leaves the caller's value.
    ChosenColor = colourValue(Red, Green, Blue);
    accept();
}

void TFColSelect::BCancClick()
{
    reject();
}
