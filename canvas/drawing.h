#pragma once
// The drawing layer of the canvas: the handful of raster primitives the tools
// use, with the pixel rules of a classic Windows device context (line end
// point left out, right and bottom edges of rectangles and ellipses left out,
// round wide pens, surface flood fill, colour-keyed stretching). Everything
// works on 32-bit images (Format_RGB32) row by row; images of another depth
// are left alone (the stretches read sources of any format). Colours are
// 0x00BBGGRR values.

#include "sti/colourvalue.h"

#include <QImage>
#include <QPoint>
#include <QRect>

namespace drawing {

// A solid pen. Width 1 draws thin lines without their end point; wider pens
// draw the line's whole stroke with round ends, centred on the pixel centres
// (odd widths) or on the corner above and left of them (even widths).
struct Pen
{
    ColourValue colour = 0;
    int width = 1;
};

// A solid brush of one colour, or a hollow one that paints nothing.
struct Brush
{
    ColourValue colour = 0xFFFFFF;
    bool hollow = false;
};

// Pen, brush and current position of one view bitmap, as the tools set them
// up at each press. A default canvas has a black thin pen and a white brush.
struct CanvasState
{
    Pen pen;
    Brush brush;
    QPoint position{0, 0};

    // Choosing a colour also makes the brush solid again.
    void setBrushColour(ColourValue colour)
    {
        brush.colour = colour;
        brush.hollow = false;
    }
    void moveTo(QPoint p) { position = p; }
    // Draws from the current position to p with the pen; p becomes current.
    void lineTo(QImage &image, QPoint p);
};

// The line from `from` to `to`; a thin pen leaves out `to`.
void drawLine(QImage &image, QPoint from, QPoint to, const Pen &pen);

// Fills the pixels left..right-1 by top..bottom-1 (clipped) with colour.
void fillRect(QImage &image, int left, int top, int right, int bottom, ColourValue colour);
inline void fillRect(QImage &image, const QRect &r, ColourValue colour)
{
    fillRect(image, r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), colour);
}

// Rectangle and ellipse in the box left..right-1 by top..bottom-1 (for a thin
// pen): the interior in the brush, the outline in the pen. Corners must be
// ordered; an empty box draws nothing.
void drawRectangle(QImage &image, int left, int top, int right, int bottom, const Pen &pen,
                   const Brush &brush);
void drawEllipse(QImage &image, int left, int top, int right, int bottom, const Pen &pen,
                 const Brush &brush);

// Surface flood fill: the 4-connected area that has the colour of the seed
// pixel is painted with colour. A seed outside the image does nothing.
void floodFill(QImage &image, QPoint seed, ColourValue colour);

// Copies the source rectangle to dest with its top-left corner at destPos;
// both ends are clipped (pixels outside either image are skipped).
void copyRect(QImage &dest, QPoint destPos, const QImage &source, const QRect &sourceRect);

// Nearest-neighbour stretch of sourceRect over destRect, without blending.
// Every target pixel takes the source pixel under its centre, so an
// enlargement by n gives n x n cells and a reduction by n keeps the middle
// pixel of each n x n cell. The source may have any format: an indexed one
// is read through its colour table (indices past its end read black).
void stretch(QImage &dest, const QRect &destRect, const QImage &source, const QRect &sourceRect);
// The whole of source stretched over a new Format_RGB32 image of size; a
// null image for an empty source or size.
QImage stretched(const QImage &source, QSize size);

// As stretch, but source pixels of the key colour leave the target unchanged.
void stretchTransparent(QImage &dest, const QRect &destRect, const QImage &source,
                        const QRect &sourceRect, ColourValue key);

} // namespace drawing
