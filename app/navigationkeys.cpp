// Keyboard navigation: Left/Right (while nothing is selected) or comma/period
// for the previous and next picture, Home/End for the first and last, Space to start and stop
// playback. Window shortcuts, so a focused text field keeps these keys for
// its own editing; while the text tool types, the key goes to the text.

#include "app/tstimain.h"
#include "app/windowshortcut.h"

#include <QAction>
#include <QToolButton>

void TSTIMain::buildNavigationKeys()
{
    struct Key
    {
        const char *name;
        Qt::Key key;
        const char *text;
        void (TSTIMain::*command)();
    };
    // With a selection the arrows move it instead (selectioncommands.cpp).
    static const Key keys[] = {
        {"AKeyPrevious", Qt::Key_Left, "", &TSTIMain::TBPrivPicClick},
        {"AKeyNext", Qt::Key_Right, "", &TSTIMain::TBNextPicClick},
        {"AKeyPreviousComma", Qt::Key_Comma, ",", &TSTIMain::TBPrivPicClick},
        {"AKeyNextPeriod", Qt::Key_Period, ".", &TSTIMain::TBNextPicClick},
        {"AKeyFirst", Qt::Key_Home, "", &TSTIMain::FirstPictureKey},
        {"AKeyLast", Qt::Key_End, "", &TSTIMain::LastPictureKey},
        {"AKeyPlay", Qt::Key_Space, " ", &TSTIMain::PlaybackKey},
    };
    for (const Key &k : keys) {
        QAction *action = addWindowShortcut(this, k.name, {QKeySequence(k.key)});
        connect(action, &QAction::triggered, this, [this, k] {
            if (FormKeyDown(k.key, QLatin1String(k.text)))
                return; // typed into the text
            if (k.key == Qt::Key_Left && MoveSelectionKey(QPoint(-1, 0)))
                return;
            if (k.key == Qt::Key_Right && MoveSelectionKey(QPoint(1, 0)))
                return;
            // Like the buttons: only where navigation is offered.
            if (TBNextPic->isEnabled())
                (this->*k.command)();
        });
    }
}

void TSTIMain::FirstPictureKey()
{
    RefreshFor(Edit.goToPicture(0));
}

void TSTIMain::LastPictureKey()
{
    RefreshFor(Edit.goToPicture(Edit.State.Document.count() - 1));
}

// Stops a running playback where it is, otherwise plays forwards as a right
// press on the next button does.
void TSTIMain::PlaybackKey()
{
    if (Edit.State.AnimDirection != 0) {
        Edit.State.AnimDirection = 0;
        RefreshMainWindow();
    } else {
        TBNextPicMouseDown(Qt::RightButton);
    }
}
