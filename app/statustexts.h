#pragma once
// The texts of the status bar under the view, one per field, from plain
// facts; the window only puts them into its labels.

#include "canvas/pixelreadout.h"

#include <QRect>
#include <QString>

#include <optional>

struct StatusFacts
{
    bool documentOpen = false;
    std::optional<PixelReadout> pixel; // the picture pixel under the mouse, if any
    int picture = 0;                   // index of the current picture
    int count = 0;                     // number of pictures
    int zoom = 1;
    bool modified = false;
    QRect selection;          // picture pixels; empty: nothing selected
    int picturesSelected = 0; // pictures selected in the strip
};

struct StatusTexts
{
    QString position;  // "x: 12, y: 7"
    QString colour;    // "Index 5  #1A2B3C", or only the hex colour on a single page
    QString picture;   // "Bild 3 / 10", counted from 1
    QString zoom;      // "Zoom 4:1"
    QString modified;  // a mark while the document has unsaved changes
    QString selection; // "Auswahl 3, 4: 10 x 12", empty without one
    QString pictures;  // "3 Bilder gewählt" while more than one is selected
};

StatusTexts StatusBarTexts(const StatusFacts &facts);
