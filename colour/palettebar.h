#pragma once
// The palette bar: the 256 palette entries as a grid of swatches, with the
// foreground entry framed white and the background entry framed black. It is
// where the user picks the two colours; editing an entry's colour is left to
// the window, which owns the colour picker and the undo history.

#include "colour/paletteselection.h"

#include <QImage>
#include <QWidget>
#include <functional>

class StiHeader;

class PaletteBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CellSize = 10;
    static constexpr int Columns = 8;
    static constexpr int Rows = 32;

    // The bar reads the palette of header and paints the empty state while
    // documentOpen returns false. Both must outlive the bar.
    PaletteBar(PaletteSelection &selection, const StiHeader &header,
               std::function<bool()> documentOpen, QWidget *parent = nullptr);

    // Repaints one cell; a negative column means all columns, a negative row
    // all rows, so (-1, -1) repaints the whole bar.
    void PaintPaletteBar(int column, int row);

    // Left click at pos: make that entry the foreground colour.
    void PBPalClick(QPoint pos);
    // A mouse button released at pos: the right button makes that entry the
    // background colour, the others do nothing.
    void PBPalMouseUp(Qt::MouseButton button, QPoint pos);
    // Left double click at pos: asks for the entry's colour to be edited.
    void PBPalDblClick(QPoint pos);

    // The entry under pos, or -1 outside the bar.
    static int entryAt(QPoint pos);
    // What the bar shows.
    const QImage &image() const { return m_image; }

signals:
    // The window shows the colour picker for entry, stores the new colour
    // and repaints the entry's cell.
    void entryEditRequested(int entry);
    // The foreground or background colour became another entry.
    void selectionChanged();
    // A click chose for the foreground (or background) the entry that the
    // other colour holds; both may never be one entry.
    void choiceRefused(int entry, bool foreground);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void render(int column, int row);
    void select(bool foreground, QPoint pos);

    PaletteSelection &m_selection;
    const StiHeader &m_header;
    std::function<bool()> m_documentOpen;
    QImage m_image;
    bool m_leftPressed = false;
};
