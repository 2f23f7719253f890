// RefreshMainWindow: brings caption, enabled states, selectors, size and
// offset fields, the view and the playback timer in line with the state.
// It is the only code that enables or disables the window's controls.

#include "app/documentsource.h"
#include "app/paths.h"
#include "app/picturestrip.h"
#include "app/spinedit.h"
#include "app/tstimain.h"
#include "canvas/viewimage.h"
#include "colour/palettebar.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <initializer_list>
#include <utility>

bool TSTIMain::undoAvailable() const
{
    return Edit.State.documentOpen() && Edit.History.UndoTop() >= 0;
}

bool TSTIMain::redoAvailable() const
{
    return Edit.State.documentOpen() && Edit.History.redoAvailable();
}

// Recording an undo entry makes undo usable at once (and redo unusable),
// without a whole refresh.
void TSTIMain::RefreshUndoButton()
{
    TBUndo->setEnabled(undoAvailable());
    TBRedo->setEnabled(redoAvailable());
}

void TSTIMain::RefreshFor(EditorChanges changes)
{
    const EditorChanges shown =
        EditorChange::Document | EditorChange::Picture | EditorChange::View | EditorChange::Palette;
    if (changes & shown) {
        RefreshMainWindow();
    } else if (changes) {
        if (changes & EditorChange::History)
            RefreshUndoButton();
        if (changes & EditorChange::Selection)
            RefreshRegionCommands();
        // The mark of unsaved changes and the pixel under the mouse.
        RefreshStatus();
    }
    if (changes & EditorChange::Palette)
        PaintPaletteBar(-1, -1);
}

void TSTIMain::RefreshMainWindow()
{
    try {
        const EditorState &state = Edit.State;
        const bool open = state.documentOpen();
        const std::uint32_t type = state.Document.Header.TypeCode;
        const int count = state.Document.count();
        // The picture the fields describe; none while no document is open.
        const StiPicture *current = open && state.CurrentPicture < count
                                        ? &state.Document.picture(state.CurrentPicture)
                                        : nullptr;

        // The caption names the file and its kind.
        if (!open) {
            setWindowTitle(QStringLiteral("Varnelo"));
        } else {
            setWindowTitle(QStringLiteral("Varnelo: ") + documentCaptionName(Edit.State.FileName) +
                           QStringLiteral(" [") + stiKindName(type) + QLatin1Char(']'));
        }

        {
            const QSignalBlocker quiet(TBTransparent);
            TBTransparent->setChecked(state.ShowTransparency);
        }

        // The key-frame box follows the picture; setting it is no user click.
        {
            const QSignalBlocker quiet(CBKeyFrame);
            CBKeyFrame->setEnabled(open && type == Animation);
            CBKeyFrame->setChecked(open && type == Animation && current && current->KeyFrame);
        }
        {
            const QSignalBlocker quiet(CBPlayDirection);
            CBPlayDirection->setEnabled(open && type == Animation);
            CBPlayDirection->setChecked(state.PlayDirectionOnly);
        }

        // Which controls are usable: most need a document, those of the
        // picture list and the palette order an indexed one, insert and
        // delete a collection or an animation.
        const bool indexed = open && type != SinglePage;
        const bool listEditable = Edit.pictureListEditable();
        const bool named = open && !FileNamePart(Edit.State.FileName).isEmpty();
        const std::initializer_list<std::pair<QWidget *, bool>> rules = {
            {TBSave, named},
            {TBSaveAs, open},
            {TBTransparent, indexed},
            {TBUndo, undoAvailable()},
            {TBRedo, redoAvailable()},
            {TBBmToClip, open},
            {TBBmToFile, open},
            {TBBmFromClip, open},
            {TBBmFromFile, open},
            {Label2, open},
            {LESize, open},
            {LPosX, indexed},
            {CSEOx, indexed},
            {LPosY, indexed},
            {CSEOy, indexed},
            {CBShowPos, indexed},
            {TBAddL, listEditable},
            {TBPrivPic, indexed},
            {TBSelPic, indexed},
            {TBNextPic, indexed},
            {TBAddR, listEditable},
            {LPicNr, indexed},
            {CSENrPic, indexed},
            {TBDelPic, listEditable},
            {LDelay, indexed},
            {CSEDelay, indexed},
            {TBPalette, open}, // PBPal follows its bar
            {TBDefPal, open},
            {TBLoadPal, open},
            {TBSavePal, open},
            {TBExchange, indexed},
            {TBMag, open},
            {TBEmpty, open},
            {TBNoBorder, open},
            {TBFillBorder, open},
            {TBLineMen, open},
            // TBNewSti, TBOpen, TBAsso and TBAbout are always usable.
        };
        for (const auto &[control, enabled] : rules)
            control->setEnabled(enabled);
        for (QAction *action :
             {AInsertBefore, AInsertAfter, ADuplicatePicture, ADeletePicture, AMoveEarlier,
              AMoveLater, AShiftOffsets, AFlipPictures, AReplaceColour, ATrimPictures})
            action->setEnabled(listEditable);
        ACopyPictures->setEnabled(indexed);
        APastePictures->setEnabled(listEditable);
        ASaveSheet->setEnabled(indexed);
        ASaveGif->setEnabled(indexed);
        for (QToolButton *tool : ToolButtons)
            tool->setEnabled(open);
        RefreshRegionCommands();

        // Selector limits; the track bar's maximum may not fall below 0.
        {
            const QSignalBlocker quietTrack(TBSelPic);
            const QSignalBlocker quietNumber(CSENrPic);
            if (count > 0)
                TBSelPic->setMaximum(count - 1);
            TBSelPic->setMinimum(0);
            CSENrPic->setRange(0, count - 1);
        }

        // Without a document the scroll box would stand as an empty frame.
        SB1->setVisible(open);

        if (open) {
            // The selectors show the current picture.
            {
                const QSignalBlocker quietTrack(TBSelPic);
                const QSignalBlocker quietNumber(CSENrPic);
                TBSelPic->setValue(state.CurrentPicture);
                CSENrPic->setValue(state.CurrentPicture);
            }
            // Size and offsets. Every picture reports its real size, single
            // pages included.
            const QSignalBlocker quietX(CSEOx);
            const QSignalBlocker quietY(CSEOy);
            if (current)
                LESize->setText(
                    QStringLiteral("%1x%2").arg(current->Width()).arg(current->Height()));
            const bool offsets = type != SinglePage && current;
            CSEOx->setValue(offsets ? current->OffsetX : 0);
            CSEOy->setValue(offsets ? current->OffsetY : 0);
            // The view, with the chosen tool's cursor (a document opened after
            // a failed load gets it back).
            I1->setCursor(ViewCursor());
            Edit.UpdateView(SeeThroughView());
            // A picture imported into the view has its new size before it is
            // committed; the label shows what the user sees.
            const QImage &view = Edit.view();
            if (state.ShownPicture == state.CurrentPicture && !view.isNull() && state.Zoom > 0)
                LESize->setText(QStringLiteral("%1x%2")
                                    .arg(view.width() / state.Zoom)
                                    .arg(view.height() / state.Zoom));
        } else {
            // No document: nothing to size, place or draw on.
            LESize->setText(QStringLiteral("-x-"));
            const QSignalBlocker quietX(CSEOx);
            const QSignalBlocker quietY(CSEOy);
            CSEOx->setValue(0);
            CSEOy->setValue(0);
            I1->setCursor(Qt::ArrowCursor);
        }

        // The strip follows the list; a commit above shows in it.
        DStrip->sync(open ? count : 0, open ? state.CurrentPicture : -1);
        RefreshOverlays();
        RefreshStatus();

        // Playback timer: the delay spin edit gives the interval; the timer
        // runs while a direction is set and the delay is positive. Interval and
        // running state are only touched when they change, so that a refresh
        // does not restart the countdown.
        const int delay = qBound(CSEDelay->minimum(), CSEDelay->value(), CSEDelay->maximum());
        {
            const QSignalBlocker quietBack(TBPrivPic);
            const QSignalBlocker quietForward(TBNextPic);
            TBPrivPic->setChecked(Edit.State.AnimDirection < 0);
            TBNextPic->setChecked(Edit.State.AnimDirection > 0);
        }
        if (TAni->interval() != delay)
            TAni->setInterval(delay);
        const bool run = Edit.State.AnimDirection != 0 && delay > 0;
        if (run && !TAni->isActive())
            TAni->start();
        else if (!run && TAni->isActive())
            TAni->stop();
    } catch (...) {
        // A failing step ends the refresh; the controls handled so far keep
        // their new state.
    }
}
