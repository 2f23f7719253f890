// Frame navigation and animation playback. Each step only chooses the
// picture and the direction; the refresh shows it, committing pending view
// edits into the picture they were made on first, and runs the timer.

#include "app/spinedit.h"
#include "app/tstimain.h"

#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <climits>

void TSTIMain::TBPrivPicClick()
{
    const EditorChanges changes = Edit.stepPicture(-1);
    if (changes)
        Edit.State.AnimDirection = 0;
    RefreshFor(changes);
}

void TSTIMain::TBNextPicClick()
{
    const EditorChanges changes = Edit.stepPicture(1);
    if (changes)
        Edit.State.AnimDirection = 0;
    RefreshFor(changes);
}

// The picture does not change at the press; the first step follows one
// delay later.
void TSTIMain::TBPrivPicMouseDown(Qt::MouseButton button)
{
    if (!Edit.State.documentOpen() || button != Qt::RightButton)
        return;
    Edit.State.AnimDirection = -1;
    RefreshMainWindow();
}

void TSTIMain::TBNextPicMouseDown(Qt::MouseButton button)
{
    if (!Edit.State.documentOpen() || button != Qt::RightButton)
        return;
    Edit.State.AnimDirection = 1;
    RefreshMainWindow();
}

void TSTIMain::TBSelPicChange()
{
    RefreshFor(Edit.goToPicture(TBSelPic->value()));
}

void TSTIMain::CSENrPicChange()
{
    if (!Edit.State.documentOpen() || Edit.State.Document.count() <= 0)
        return;
    try {
        const QString text = CSENrPic->text();
        if (text.isEmpty())
            return;
        bool ok = false;
        // A number beyond 32 bits still means "past the last picture".
        long long number = text.toLongLong(&ok);
        if (!ok) {
            // "-", "+" or letters: picture 0, and the box says so.
            number = 0;
            const QSignalBlocker quiet(CSENrPic);
            CSENrPic->setText(QStringLiteral("0"));
        }
        RefreshFor(Edit.goToPicture(int(std::clamp<long long>(number, 0, INT_MAX))));
    } catch (...) {
    }
}

// The refresh gives the timer the new interval at once, also during
// playback.
void TSTIMain::CSEDelayChange()
{
    if (!Edit.State.documentOpen())
        return;
    try {
        if (!CSEDelay->text().isEmpty())
            RefreshMainWindow();
    } catch (...) {
    }
}

void TSTIMain::TAniTimer()
{
    RefreshFor(Edit.playStep());
}
