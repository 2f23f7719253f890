#pragma once
// The arithmetic of the canvas: where the scroll box sits in its panel, the
// common display origin of a document's pictures, and the filter applied to
// the text of the display-offset edits. Plain functions, no widgets.

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class Sti;

// The scroll box's border on each side.
constexpr int ScrollBoxBorder = 2;

struct ScrollBoxInput
{
    int viewWidth = 0; // the view's width and height, in screen pixels
    int viewHeight = 0;
    int clientWidth = 0; // the panel's client size
    int clientHeight = 0;
    bool documentOpen = false;
    bool showPosition = false; // the box follows the picture's display offsets
    int offsetX = 0;           // the current picture's display offsets
    int offsetY = 0;
    int originX = 0; // the document's common display origin
    int originY = 0;
    int horizontalBarHeight = 0; // the platform's scroll-bar extents
    int verticalBarWidth = 0;
    // Moves a box smaller than the panel away from its place, held inside
    // the panel (a zoom about the mouse keeps the picture under it).
    int shiftX = 0;
    int shiftY = 0;
};

// The bounds of the scroll box inside the panel: the view's size with the
// frame and the scroll bars it needs, at most the panel's client size.
QRect ScrollBoxLayout(const ScrollBoxInput &in);

// The common origin of the display offsets: minus half of the largest
// right and bottom edges (width + offset, height + offset) over all pictures,
// truncated toward zero, with 0 as the least maximum.
QPoint ComputeDisplayOrigin(const Sti &document);

// Keeps the decimal digits of text, and a "-" only in first place.
QString FilterOffsetText(const QString &text);

// The display offset an edit's text asks for: nothing for "" and "-" (the
// user is still typing) or for text that the filter would change; otherwise
// the number, held to the edit's range -999..999 (which also covers digits
// beyond 32 bits).
constexpr int OffsetEditMinimum = -999;
constexpr int OffsetEditMaximum = 999;
std::optional<int> OffsetTextValue(const QString &text);
