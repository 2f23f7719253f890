/*
 * Takes a colour from the view into the palette selection. PickColour sets the foreground or
 * background index, or on a single page writes the sampled colour into the chosen entry. The
 * cached colours are then read again from the palette.
 */
#include "canvas/eyedropper.h"

#include "canvas/editorstate.h"
#include "canvas/wholecells.h"

#include <utility>

namespace {

// The cached colours follow the indices at once; the palette bar's next
// paint takes them again from the same entries.
void refreshColours(EditorState &state)
{
    state.ForeColor = ColourValue(state.Document.PaletteEntry(state.ForeColorIndex));
    state.BackColor = ColourValue(state.Document.PaletteEntry(state.BackColorIndex));
}

} // namespace

bool PickColour(EditorState &state, const QImage &view, QPoint position, bool foreground,
                KeptColour &kept)
{
    if (!state.documentOpen())
        return false;
    const std::optional<QRgb> sample = CellSample(view, state.Zoom, position);
    if (!sample)
        return false;
    int &chosen = foreground ? state.ForeColorIndex : state.BackColorIndex;
    int &other = foreground ? state.BackColorIndex : state.ForeColorIndex;
    if (state.isSinglePage()) {
        // A single page's chosen entry takes the sampled colour itself; the indices stay as they
        // are.
        state.Document.PaletteEntry(chosen, int(fromQRgb(*sample)));
    } else {
        // The kept colours follow the header first, so the lookup uses the palette as it is now.
        kept.follow(state.Document.Header);
        const int index = kept.indexOf(*sample);
        if (index == other)
            std::swap(chosen, other);
        else
            chosen = index;
    }
    refreshColours(state);
    return true;
}

void SwapColours(EditorState &state)
{
    std::swap(state.ForeColorIndex, state.BackColorIndex);
    // With no document there is no palette to read, so the cached colours are swapped directly.
    if (state.documentOpen())
        refreshColours(state);
    else
        std::swap(state.ForeColor, state.BackColor);
}
