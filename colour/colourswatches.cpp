/*
 * Paints the two chosen palette entries as framed, overlapping squares and emits swapRequested on
 * a left-button release over either square while a document is open. The squares' places come from
 * the static rectangle methods, which also fix the widget's size. The colours are read from the
 * header's palette on each paint.
 */
#include "colour/colourswatches.h"

#include "sti/stiheader.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int Margin = 4;

QColor entryColour(const StiHeader &header, int entry)
{
    // An index outside 0..255 gives an invalid colour, which drawSwatch leaves as a white inner
    // square.
    if (entry < 0 || entry > 255)
        return QColor();
    const StiPaletteEntry &e = header.Palette.palPalEntry[std::size_t(entry)];
    return QColor(e.peRed, e.peGreen, e.peBlue);
}

// A swatch with a black outline and a white one inside it, so that any
// colour stands out from the bar and from the other square.
void drawSwatch(QPainter &p, const QRect &rect, const QColor &colour)
{
    p.fillRect(rect, Qt::black);
    p.fillRect(rect.adjusted(1, 1, -1, -1), Qt::white);
    if (colour.isValid())
        p.fillRect(rect.adjusted(2, 2, -2, -2), colour);
}

} // namespace

ColourSwatches::ColourSwatches(const PaletteSelection &selection, const StiHeader &header,
                               std::function<bool()> documentOpen, QWidget *parent)
    : QWidget(parent), m_selection(selection), m_header(header),
      m_documentOpen(std::move(documentOpen))
{
    setObjectName(QStringLiteral("PBColours"));
    // Each side reaches the background square's far edge plus the margin: 4 + 12 + 22 = 38, then
    // 38 + 4 = 42 pixels.
    setFixedSize(backgroundRect().right() + 1 + Margin, backgroundRect().bottom() + 1 + Margin);
    setToolTip(tr("Vordergrund- und Hintergrundfarbe ([Klick] oder X: austauschen)"));
}

QRect ColourSwatches::foregroundRect()
{
    return QRect(Margin, Margin, SwatchSize, SwatchSize);
}

QRect ColourSwatches::backgroundRect()
{
    return foregroundRect().translated(Overlap, Overlap);
}

void ColourSwatches::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool open = m_documentOpen();
    // The background is painted first, so the foreground square covers its top-left corner.
    drawSwatch(p, backgroundRect(),
               open ? entryColour(m_header, m_selection.BackColorIndex) : QColor());
    drawSwatch(p, foregroundRect(),
               open ? entryColour(m_header, m_selection.ForeColorIndex) : QColor());
}

void ColourSwatches::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_documentOpen() &&
        (foregroundRect().contains(pos) || backgroundRect().contains(pos)))
        emit swapRequested();
}
