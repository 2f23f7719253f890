// The canvas view: zoom, transparency, display offsets, layout.

#include "app/spinedit.h"
#include "app/tstimain.h"

#include "canvas/canvasview.h"
#include "canvas/scrollboxlayout.h"
#include "canvas/zoomlevels.h"

#include <QCheckBox>
#include <QToolButton>

namespace {

// The offset an edit of box asks for, or nothing when the edit is incomplete
// or the box was corrected (which runs the handler again with the new text).
std::optional<int> OffsetEdit(SpinEdit &box)
{
    const QString text = box.text();
    if (text.isEmpty() || text == QLatin1String("-"))
        return std::nullopt;
    const QString filtered = FilterOffsetText(text);
    if (filtered != text) {
        box.setText(filtered);
        return std::nullopt;
    }
    const std::optional<int> value = OffsetTextValue(text);
    if (!value)
        return std::nullopt;
    // A number beyond the range is held to it; the box shows what was kept.
    bool fits = false;
    if (text.toInt(&fits) != *value || !fits) {
        box.setText(QString::number(*value));
        return std::nullopt;
    }
    return value;
}

} // namespace

void TSTIMain::TBMagClick()
{
    RefreshFor(Edit.zoomStep());
    P1->centreBox();
}

void TSTIMain::TBTransparentppClick()
{
    Edit.State.ShowTransparency = TBTransparent->isChecked();
    RefreshMainWindow();
}

void TSTIMain::CBShowPosClick()
{
    P1->setShowPosition(CBShowPos->isChecked());
    P1Resize();
    RefreshMainWindow();
}

// CSEOxChange and CSEOyChange: the edit of box becomes the current picture's
// offset along axis.
void TSTIMain::applyOffsetEdit(SpinEdit &box, Qt::Orientation axis)
{
    // Single pages have no display offsets; their boxes are not read.
    if (!Edit.State.documentOpen() || Edit.State.isSinglePage())
        return;
    if (const std::optional<int> value = OffsetEdit(box))
        RefreshFor(Edit.setOffset(axis, *value, CBShowPos->isChecked()));
}

void TSTIMain::CSEOxChange()
{
    applyOffsetEdit(*CSEOx, Qt::Horizontal);
}

void TSTIMain::CSEOyChange()
{
    applyOffsetEdit(*CSEOy, Qt::Vertical);
}

void TSTIMain::P1Resize()
{
    P1->P1Resize();
}
