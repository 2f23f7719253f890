#pragma once
// The four tool cursors and their hot spots, shared by the icon generator
// (which draws each cursor around its hot spot) and by toolCursor().

#include <array>
#include <string_view>

struct CursorShape
{
    std::string_view name; // resource name, also the file name in :/cursors/
    int hotX;
    int hotY;
};

// Cursor images are 32 x 32 pixels.
inline constexpr int CursorSize = 32;

inline constexpr std::array<CursorShape, 4> CursorShapes{{
    {"CRAIR", 5, 5},   // the spray cloud's centre in front of the nozzle
    {"CRFILL", 4, 26}, // the tip of the drop falling from the bucket
    {"CRPEN", 2, 29},  // the pencil's point
    {"CRERA", 8, 8},   // the centre of the square the eraser clears
}};
