// Commands on the pictures selected in the strip: move, shift offsets,
// mirror, replace a colour, trim (delete and duplicate are in
// framecommands.cpp). Each is one undo step in the editor.

#include "app/numberpair.h"
#include "app/picturestrip.h"
#include "app/tstimain.h"

#include <QAction>
#include <QDialog>
#include <QListView>

namespace {

// The largest shift either way; it bounds both fields of the offset dialog.
constexpr int OffsetLimit = 32767;

} // namespace

QList<int> TSTIMain::ChosenPictures() const
{
    const QList<int> selected = DStrip->selectedPictures();
    // Several pictures selected in the strip are the target. With one or none, the current picture
    // is the target, and without an open document the list is empty.
    if (selected.size() > 1)
        return selected;
    return Edit.State.documentOpen() ? QList<int>{Edit.State.CurrentPicture} : QList<int>();
}

void TSTIMain::RefreshForList(EditorChanges changes)
{
    RefreshFor(changes);
    // After a document change, the strip is given the editor's chosen pictures and current picture
    // again, so its highlight follows pictures that moved.
    if (changes & EditorChange::Document)
        DStrip->selectPictures(Edit.chosenPictures(), Edit.State.CurrentPicture);
    // A picture shown at its offsets moves with them.
    if (changes & EditorChange::Offset)
        P1Resize();
}

void TSTIMain::buildStripCommands()
{
    // A separator action is added to the list before the strip commands are created.
    QListView *list = DStrip->list();
    auto *separator = new QAction(list);
    separator->setSeparator(true);
    list->addAction(separator);
    // A step of -1 moves the chosen pictures one place earlier, and 1 moves them one place later.
    AMoveEarlier = addStripAction("AMoveEarlier", tr("Nach vorn verschieben"),
                                  [this] { MovePicturesClick(-1); });
    AMoveLater = addStripAction("AMoveLater", tr("Nach hinten verschieben"),
                                [this] { MovePicturesClick(1); });
    AShiftOffsets = addStripAction("AShiftOffsets", tr("Anzeigeposition verschieben..."),
                                   [this] { ShiftOffsetsClick(); });
    AFlipPictures =
        addStripAction("AFlipPictures", tr("Horizontal spiegeln"), [this] { FlipPicturesClick(); });
    AReplaceColour =
        addStripAction("AReplaceColour", tr("Farbe ersetzen..."), [this] { ReplaceColourClick(); });
    ATrimPictures = addStripAction("ATrimPictures", tr("Durchsichtige Ränder abschneiden"),
                                   [this] { TrimPicturesClick(); });

    // Each axis of the shift may range from -32767 to 32767.
    FShiftOffsets = new TFNumberPair(
        "FShiftOffsets", tr("Anzeigeposition verschieben"),
        tr("Die Anzeigeposition der gewählten Bilder um so viele Bildpunkte verschieben."),
        tr("Waagerecht (x):"), tr("Senkrecht (y):"), -OffsetLimit, OffsetLimit, this);
    // Both colours are palette indexes, so each field takes 0 to 255.
    FReplaceColour = new TFNumberPair(
        "FReplaceColour", tr("Farbe ersetzen"),
        tr("Jeder Bildpunkt der ersten Palettenfarbe bekommt in den gewählten Bildern die zweite."),
        tr("Farbe (Index):"), tr("ersetzen durch:"), 0, 255, this);
}

void TSTIMain::MovePicturesClick(int step)
{
    RefreshForList(Edit.movePictures(ChosenPictures(), step));
}

// The dragged rows and the drop row go unchanged to the editor, as one move.
void TSTIMain::PicturesDropped(const QList<int> &rows, int row)
{
    RefreshForList(Edit.movePicturesTo(rows, row));
}

void TSTIMain::ShiftOffsetsClick()
{
    // The check comes before the dialog, so a list that cannot be edited never shows it.
    if (!Edit.pictureListEditable())
        return;
    // Each run starts from a shift of 0, 0 instead of the last entry.
    FShiftOffsets->start(0, 0);
    // On cancel nothing changes; the numbers are read from the dialog only after it is accepted.
    if (Modal().exec(*FShiftOffsets) != QDialog::Accepted)
        return;
    RefreshForList(Edit.shiftOffsets(ChosenPictures(),
                                     QPoint(FShiftOffsets->first(), FShiftOffsets->second())));
}

void TSTIMain::FlipPicturesClick()
{
    RefreshForList(Edit.flipPictures(ChosenPictures()));
}

void TSTIMain::ReplaceColourClick()
{
    if (!Edit.pictureListEditable())
        return;
    // The fields start at the foreground and background indexes; pixels of the first are given the
    // second.
    FReplaceColour->start(Edit.State.ForeColorIndex, Edit.State.BackColorIndex);
    if (Modal().exec(*FReplaceColour) != QDialog::Accepted)
        return;
    RefreshForList(
        Edit.replaceIndex(ChosenPictures(), FReplaceColour->first(), FReplaceColour->second()));
}

void TSTIMain::TrimPicturesClick()
{
    RefreshForList(Edit.trimPictures(ChosenPictures()));
}
