// The canvas view: zoom, commit, transparency, display offsets, layout.

#include "app/spinedit.h"
#include "app/tstimain.h"

#include "canvas/canvasview.h"
#include "canvas/scrollboxlayout.h"
#include "canvas/zoomlevels.h"

#include <QCheckBox>
#include <QToolButton>

#include <cstdint>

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

// CSEOxChange and CSEOyChange: store the edit of box in the current
// picture's offset member.
void ApplyOffsetEdit(TSTIMain &window, SpinEdit &box, std::int16_t StiPicture::*offset)
{
    EditorState &state = window.State;
    // Single pages have no display offsets.
    if (!state.documentOpen() || state.isSinglePage() ||
        state.CurrentPicture >= state.Document.count())
        return;
    const std::optional<int> value = OffsetEdit(box);
    StiPicture &picture = state.Document.picture(state.CurrentPicture);
    if (!value || *value == picture.*offset)
        return;
    // One undo entry covers a run of edits on one picture.
    if (!state.OffsetRunRecorded) {
        window.PushUndo();
        state.OffsetRunRecorded = true;
    }
    picture.*offset = std::int16_t(*value);
    // Also after a save in the middle of a run, which records nothing new.
    state.Modified = true;
    if (window.CBShowPos->isChecked()) {
        state.ReloadView = true;
        window.RefreshMainWindow();
    }
}

} // namespace

void TSTIMain::TBMagClick()
{
    if (!State.documentOpen())
        return;
    // The button keeps its cycle; levels beyond it come from the wheel.
    const QSize picture = P1->view().size() / std::max(State.Zoom, 1);
    P1->setZoom(CycledZoom(State.Zoom, State.isSinglePage(), picture));
    RefreshMainWindow();
}

void TSTIMain::TBTransparentppClick()
{
    RefreshMainWindow();
}

void TSTIMain::CBShowPosClick()
{
    P1->setShowPosition(CBShowPos->isChecked());
    P1Resize();
    RefreshMainWindow();
}

void TSTIMain::CSEOxChange()
{
    ApplyOffsetEdit(*this, *CSEOx, &StiPicture::OffsetX);
}

void TSTIMain::CSEOyChange()
{
    ApplyOffsetEdit(*this, *CSEOy, &StiPicture::OffsetY);
}

void TSTIMain::P1Resize()
{
    P1->P1Resize();
}

void TSTIMain::CommitView(int pictureIndex)
{
    P1->CommitView(pictureIndex);
}

void TSTIMain::ChangeZoom(int step)
{
    P1->ChangeZoom(step);
}

void TSTIMain::RenderView(const QImage &bitmap, int factor)
{
    P1->RenderView(bitmap, factor);
}

void TSTIMain::UpdateView()
{
    if (State.documentOpen())
        P1->UpdateView(SeeThroughView());
}

void TSTIMain::ComputeDisplayOrigin()
{
    P1->ComputeDisplayOrigin();
}
