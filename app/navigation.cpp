// Frame navigation and animation playback. Each step only chooses the
// picture and the direction; the refresh shows it, committing pending view
// edits into the picture they were made on first, and runs the timer.

#include "app/spinedit.h"
#include "app/tstimain.h"

#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

// index moved by step through the count pictures, wrapping at both ends.
int Wrapped(int index, int step, int count)
{
    const int next = index + step;
    if (next < 0)
        return count - 1;
    if (next >= count)
        return 0;
    return next;
}

} // namespace

void TSTIMain::TBPrivPicClick()
{
    if (!State.documentOpen() || State.Document.count() <= 0)
        return;
    State.CurrentPicture = Wrapped(State.CurrentPicture, -1, State.Document.count());
    State.OffsetRunRecorded = false;
    State.AnimDirection = 0;
    State.ReloadView = true;
    RefreshMainWindow();
}

void TSTIMain::TBNextPicClick()
{
    if (!State.documentOpen() || State.Document.count() <= 0)
        return;
    State.CurrentPicture = Wrapped(State.CurrentPicture, 1, State.Document.count());
    State.OffsetRunRecorded = false;
    State.AnimDirection = 0;
    State.ReloadView = true;
    RefreshMainWindow();
}

// The picture does not change at the press; the first step follows one
// delay later.
void TSTIMain::TBPrivPicMouseDown(Qt::MouseButton button)
{
    if (!State.documentOpen() || button != Qt::RightButton)
        return;
    State.AnimDirection = -1;
    RefreshMainWindow();
}

void TSTIMain::TBNextPicMouseDown(Qt::MouseButton button)
{
    if (!State.documentOpen() || button != Qt::RightButton)
        return;
    State.AnimDirection = 1;
    RefreshMainWindow();
}

void TSTIMain::TBSelPicChange()
{
    if (!State.documentOpen() || State.Document.count() <= 0)
        return;
    State.CurrentPicture = std::clamp(TBSelPic->value(), 0, State.Document.count() - 1);
    State.ReloadView = true;
    RefreshMainWindow();
}

void TSTIMain::CSENrPicChange()
{
    if (!State.documentOpen() || State.Document.count() <= 0)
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
        State.CurrentPicture = int(std::clamp<long long>(number, 0, State.Document.count() - 1));
        State.ReloadView = true;
        RefreshMainWindow();
    } catch (...) {
    }
}

// The refresh gives the timer the new interval at once, also during
// playback.
void TSTIMain::CSEDelayChange()
{
    if (!State.documentOpen())
        return;
    try {
        if (!CSEDelay->text().isEmpty())
            RefreshMainWindow();
    } catch (...) {
    }
}

void TSTIMain::TAniTimer()
{
    if (!State.documentOpen() || State.Document.count() <= 0)
        return;
    State.CurrentPicture =
        Wrapped(State.CurrentPicture, State.AnimDirection, State.Document.count());
    State.ReloadView = true;
    RefreshMainWindow();
}
