#pragma once
// What a tool may touch: the view bitmap, the editor state and the editor's
// hooks (record an undo entry, start the spray timer, report repainted
// areas). The editor builds one for each event, so the view reference and
// the transparent colour are always the present ones.

#include "canvas/editorstate.h"
#include "sti/colourvalue.h"

#include <QImage>
#include <QRect>
#include <functional>

class KeptColour;

struct ToolContext
{
    QImage &view;                      // the view bitmap, Format_RGB32
    EditorState &state;                // Tool, TipSize, Zoom, colours
    std::function<void()> pushUndo;    // PushUndo; called by each press with a tool
    std::function<void()> startSpray;  // starts the airbrush timer
    ColourValue transparentColour = 0; // colour of palette entry 0
    // Told which view area was repainted (a null rect: all of it); optional.
    std::function<void(const QRect &)> viewChanged;
    // The colours the commit keeps. When given, every event leaves the cells
    // it touched whole in those colours, so the view shows what the picture
    // will keep; without, the view keeps the raw drawing until the commit.
    KeptColour *keptColour = nullptr;
    // What the present event has repainted so far.
    QRect touched{};

    void changed(const QRect &rect)
    {
        touched |= rect.isNull() ? view.rect() : rect;
        if (viewChanged)
            viewChanged(rect);
    }
};
