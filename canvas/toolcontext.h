#pragma once
// What a tool may touch: the view bitmap, the editor state and two hooks of
// the window (record an undo entry, start the spray timer). The window builds
// one for each event, so the view reference and the transparent colour are
// always the present ones.

#include "canvas/editorstate.h"
#include "sti/colourvalue.h"

#include <QImage>
#include <QRect>
#include <functional>

struct ToolContext
{
    QImage &view;                      // the view bitmap, Format_RGB32
    EditorState &state;                // Tool, TipSize, Zoom, colours, stroke state
    std::function<void()> pushUndo;    // PushUndo; called by each press with a tool
    std::function<void()> startSpray;  // starts the airbrush timer
    ColourValue transparentColour = 0; // colour of palette entry 0
    // Told which view area was repainted (a null rect: all of it); optional.
    std::function<void(const QRect &)> viewChanged;

    void changed(const QRect &rect) const
    {
        if (viewChanged)
            viewChanged(rect);
    }
};
