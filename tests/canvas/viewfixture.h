#pragma once
// Small documents built in code for the view and undo tests, with pictures
// and views written as index grids (support/pixelgrid.h): one character per
// picture pixel, a view cell showing the index whose colour it holds.

#include "canvas/editorstate.h"
#include "sti/sti.h"
#include "support/pixelgrid.h"

#include <QImage>
#include <QStringList>

namespace viewfixture {

// A few clearly different colours; entries 16-255 repeat a dull grey.
// Entry 7 deliberately holds the same colour as entry 0.
inline ColourValue paletteColour(int index)
{
    static const ColourValue colours[16] = {
        colourValue(255, 0, 255),   colourValue(255, 0, 0),     colourValue(0, 255, 0),
        colourValue(0, 0, 255),     colourValue(255, 255, 0),   colourValue(0, 255, 255),
        colourValue(128, 64, 0),    colourValue(255, 0, 255),   colourValue(10, 20, 30),
        colourValue(40, 50, 60),    colourValue(70, 80, 90),    colourValue(100, 110, 120),
        colourValue(130, 140, 150), colourValue(160, 170, 180), colourValue(190, 200, 210),
        colourValue(220, 230, 240)};
    return index < 16 ? colours[index] : colourValue(77, 77, 77);
}

// An indexed picture drawn from a grid, with the document's colour table.
inline QImage indexedPicture(const Sti &document, const QStringList &grid)
{
    return indexedFromGrid(grid, document.Header.PaletteHandle);
}

// An empty collection with the fixture palette (or a single page: the
// palette still gives the transparent colour).
inline void newDocument(EditorState &state, std::uint32_t typeCode = MultiPage)
{
    state.Document.New(typeCode);
    std::array<std::uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = paletteColour(i);
    state.Document.SetPalette(colours);
    state.CurrentPicture = -1;
    state.ShownPicture = -1;
    state.Zoom = 1;
    state.ReloadView = true;
    state.ViewDirty = false;
    state.Modified = false;
    state.OffsetRunRecorded = false;
}

// A collection whose pictures are drawn from the grids; picture 0 current.
inline void collection(EditorState &state, const QList<QStringList> &pictures)
{
    newDocument(state, MultiPage);
    for (const QStringList &grid : pictures)
        state.Document.append(
            StiPicture(&state.Document.Header, indexedPicture(state.Document, grid)));
    state.CurrentPicture = pictures.isEmpty() ? -1 : 0;
}

// The grid of an indexed picture.
inline QStringList pictureGrid(const QImage &image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x)
            row += PixelGrid::charOf(image.constScanLine(y)[x]);
        rows << row;
    }
    return rows;
}

inline QStringList pictureGrid(EditorState &state, int index)
{
    const QImage *bitmap = state.Document.picture(index).GetBitmap();
    return bitmap ? pictureGrid(*bitmap) : QStringList();
}

// The grid of a 32-bit view at zoom: every zoom x zoom cell must be of one
// colour ('?' otherwise) and maps to the lowest of the first 16 entries
// holding it ('#' for a colour outside them).
inline QStringList viewGrid(const QImage &view, int zoom)
{
    QStringList rows;
    for (int cy = 0; cy < view.height() / zoom; ++cy) {
        QString row;
        for (int cx = 0; cx < view.width() / zoom; ++cx) {
            const QRgb first = view.pixel(cx * zoom, cy * zoom) & 0xFFFFFF;
            bool uniform = true;
            for (int y = 0; y < zoom; ++y)
                for (int x = 0; x < zoom; ++x)
                    uniform =
                        uniform && (view.pixel(cx * zoom + x, cy * zoom + y) & 0xFFFFFF) == first;
            QChar c = '#';
            for (int i = 15; i >= 0; --i)
                if ((toQRgb(paletteColour(i)) & 0xFFFFFF) == first)
                    c = PixelGrid::charOf(i);
            row += uniform ? c : QChar('?');
        }
        rows << row;
    }
    return rows;
}

// Paints whole picture pixels (cells) of the view in palette colour index.
inline void paintCell(QImage &view, int zoom, int cx, int cy, int index)
{
    const QRgb colour = toQRgb(paletteColour(index));
    for (int y = 0; y < zoom; ++y)
        for (int x = 0; x < zoom; ++x)
            view.setPixel(cx * zoom + x, cy * zoom + y, colour);
}

} // namespace viewfixture
