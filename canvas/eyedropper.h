#pragma once
// The eyedropper: takes a colour from the picture as the foreground or the
// background colour.

#include <QImage>
#include <QPoint>

class KeptColour;
struct EditorState;

// Takes the colour of the cell under position (view pixels) as the
// foreground or background colour. In an indexed document that is the
// palette entry the commit keeps for the cell; taking the entry the other
// colour holds exchanges the two, as both may never be one entry. On a
// single page, whose pixels are true colours, the colour itself goes into
// the chosen entry. Returns false when position is outside the picture.
bool PickColour(EditorState &state, const QImage &view, QPoint position, bool foreground,
                KeptColour &kept);

// Foreground and background exchange their entries.
void SwapColours(EditorState &state);
