/*
 * Draws the palette bar into an off-screen RGB32 image of 8 by 32 cells, each 10 pixels square,
 * and turns mouse input into foreground and background choices. render paints the whole grid or
 * one cell into m_image, and while it paints a chosen cell it writes that cell's colour back into
 * the shared PaletteSelection. PaintPaletteBar renders and then schedules a widget update, while
 * paintEvent always renders the whole grid again before it copies the image to the screen. The
 * mouse handlers pass through select and entryAt, which change the shared selection and emit
 * signals for the window.
 */
#include "colour/palettebar.h"

#include "sti/stiheader.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int BarWidth = PaletteBar::CellSize * PaletteBar::Columns;
constexpr int BarHeight = PaletteBar::CellSize * PaletteBar::Rows;

// entry is used unchecked as an index into the 256 entries of the header's palette.
ColourValue paletteColour(const StiHeader &header, int entry)
{
    const StiPaletteEntry &e = header.Palette.palPalEntry[std::size_t(entry)];
    return colourValue(e.peRed, e.peGreen, e.peBlue);
}

} // namespace

PaletteBar::PaletteBar(PaletteSelection &selection, const StiHeader &header,
                       std::function<bool()> documentOpen, QWidget *parent)
    : QWidget(parent), m_selection(selection), m_header(header),
      m_documentOpen(std::move(documentOpen)), m_image(BarWidth, BarHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("PBPal"));
    setFixedSize(BarWidth, BarHeight);
    setToolTip(tr("[Linksklick]: Vordergrundfarbe wählen [Rechtsklick]: "
                  "Hintergrundfarbe wählen [Doppelklick]: Farbe ändern"));
    // Fills the image once, so that image() has content before the first paint event.
    render(-1, -1);
}

int PaletteBar::entryAt(QPoint pos)
{
    // Valid positions are x from 0 to 79 and y from 0 to 319.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= BarWidth || pos.y() >= BarHeight)
        return -1;
    // For example, pos (25, 47) lies in column 2 and row 4, which gives entry 2 + 8 * 4 = 34.
    return pos.x() / CellSize + Columns * (pos.y() / CellSize);
}

void PaletteBar::PaintPaletteBar(int column, int row)
{
    render(column, row);
    // With no document, render has drawn the empty state over the whole image, so the whole widget
    // is refreshed, as it is for a negative column or row; otherwise only that cell's square is
    // invalidated, so column 2, row 4 covers x 20 to 29 and y 40 to 49.
    if (!m_documentOpen() || column < 0 || row < 0)
        update();
    else
        update(column * CellSize, row * CellSize, CellSize, CellSize);
}

void PaletteBar::render(int column, int row)
{
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The empty state is white with a red cross from corner to corner, and the selection's cached
    // colours are left as they were.
    if (!m_documentOpen()) {
        p.fillRect(0, 0, BarWidth, BarHeight, Qt::white);
        p.setPen(QPen(QColor(255, 0, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(0, 0, BarWidth, BarHeight);
        p.drawLine(BarWidth, 0, 0, BarHeight);
        return;
    }

    // A negative coordinate widens the loop to the full range of that axis, so (3, -1) repaints
    // column 3 in all 32 rows.
    const int firstColumn = column < 0 ? 0 : column;
    const int lastColumn = column < 0 ? Columns - 1 : column;
    const int firstRow = row < 0 ? 0 : row;
    const int lastRow = row < 0 ? Rows - 1 : row;
    const QColor buttonFace = palette().color(QPalette::Button);

    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const int entry = Columns * r + c;
            const int x = CellSize * c;
            const int y = CellSize * r;
            const ColourValue colour = paletteColour(m_header, entry);

            // The foreground test comes first, so a cell that holds both indices is framed white.
            QColor frame = buttonFace;
            if (entry == m_selection.ForeColorIndex)
                frame = Qt::white;
            else if (entry == m_selection.BackColorIndex)
                frame = Qt::black;
            p.fillRect(x, y, CellSize, CellSize, frame);

            // A chosen cell shows a 6 by 6 swatch inside a 2-pixel frame and any other cell an 8
            // by 8 swatch inside a 1-pixel border; painting a chosen cell is what refreshes the
            // cached colour in the selection.
            if (entry == m_selection.ForeColorIndex) {
                m_selection.ForeColor = colour;
                p.fillRect(x + 2, y + 2, 6, 6, QColor(toQRgb(colour)));
            } else if (entry == m_selection.BackColorIndex) {
                m_selection.BackColor = colour;
                p.fillRect(x + 2, y + 2, 6, 6, QColor(toQRgb(colour)));
            } else {
                p.fillRect(x + 1, y + 1, 8, 8, QColor(toQRgb(colour)));
            }
        }
    }
}

void PaletteBar::select(bool foreground, QPoint pos)
{
    const int entry = entryAt(pos);
    if (entry < 0 || !m_documentOpen())
        return;
    // index refers to the selection's own field, so the assignment below changes the shared state.
    int &index = foreground ? m_selection.ForeColorIndex : m_selection.BackColorIndex;
    const int other = foreground ? m_selection.BackColorIndex : m_selection.ForeColorIndex;
    // Both colours on one entry is refused; the two cells are painted anew
    // either way.
    const bool refused = entry == other;
    const int old = index;
    if (!refused)
        index = entry;
    // old is split into column and row just as entryAt combined them, so 34 gives column 2 and row
    // 4; the old cell is repainted first to drop its frame.
    PaintPaletteBar(old % Columns, old / Columns);
    PaintPaletteBar(entry % Columns, entry / Columns);
    // selectionChanged is emitted only for a real change, so clicking the entry that is already
    // chosen emits nothing.
    if (refused)
        emit choiceRefused(entry, foreground);
    else if (old != entry)
        emit selectionChanged();
}

void PaletteBar::PBPalClick(QPoint pos)
{
    select(true, pos);
}

void PaletteBar::PBPalMouseUp(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton)
        select(false, pos);
}

void PaletteBar::PBPalDblClick(QPoint pos)
{
    const int entry = entryAt(pos);
    if (entry >= 0 && m_documentOpen())
        emit entryEditRequested(entry);
}

void PaletteBar::paintEvent(QPaintEvent *)
{
    // Every paint request repaints the whole bar, which also refreshes the
    // cached foreground and background colours.
    render(-1, -1);
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

void PaletteBar::mousePressEvent(QMouseEvent *event)
{
    // The press is remembered so that the release can tell a click from a release without a
    // matching press.
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
}

void PaletteBar::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A click is a press and a release of the left button on the bar; the
        // release that ends a double click is not one.
        const bool click = m_leftPressed && rect().contains(pos);
        // Cleared on every left release, whether or not it was a click.
        m_leftPressed = false;
        if (click)
            PBPalClick(pos);
        return;
    }
    // Releases of all other buttons go to PBPalMouseUp, which acts only on the right button.
    PBPalMouseUp(event->button(), pos);
}

void PaletteBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Keeps the release that ends the double click from counting as a click.
    m_leftPressed = false;
    PBPalDblClick(event->position().toPoint());
}
