// Palette files: saving the document palette, loading it from a palette or
// BMP file, and going back to the palette the document started with.

#include "app/messages.h"
#include "app/paths.h"
#include "app/tstimain.h"
#include "colour/palettefiles.h"

namespace {

const QString PaletteSuffix = QStringLiteral("stp");

} // namespace

void TSTIMain::TBSavePalClick()
{
    if (!Edit.State.documentOpen())
        return;
    // The request is built from the document's file name, with stp passed as the suffix to use by
    // default.
    const QString path = Modal().saveFileName(
        this,
        fileRequestBeside(Edit.State.FileName, tr("Datei Speichern"),
                          tr("STI-Palette|*.stp|Sirtech Palette|*.col|Photoshop Palette|*.act"),
                          PaletteSuffix));
    // An empty path returns without writing or reporting anything.
    if (path.isEmpty())
        return;
    QString reason;
    // Any result other than Ok shows the same save error, with the path and the reason
    // savePaletteFile filled in.
    if (savePaletteFile(Edit.State.Document, path, &reason) != PaletteFileResult::Ok)
        Modal().message(this, Message(MsgErrorCaption), Message(MsgSavePaletteFailed),
                        fileErrorDetails(path, reason));
}

void TSTIMain::TBLoadPalClick()
{
    if (!Edit.State.documentOpen())
        return;
    const QString path =
        Modal().openFileName(this, fileRequestBeside(Edit.State.FileName, tr("Datei Laden"),
                                                     Message(MsgPaletteFilter), PaletteSuffix));
    if (!path.isEmpty())
        LoadPaletteFile(path);
}

void TSTIMain::LoadPaletteFile(const QString &path)
{
    // The editor loads and applies the file; its changes are refreshed like those of any other
    // edit.
    RefreshFor(Edit.loadPalette(path));
}

void TSTIMain::TBDefPalClick()
{
    RefreshFor(Edit.resetPalette());
}

// Turns a palette file result into a message box; each failing case passes its own details, and
// only NotABitmap shows the reader's reason.
void TSTIMain::ShowPaletteFileError(PaletteFileResult result, const QString &path,
                                    const QString &reason)
{
    switch (result) {
    case PaletteFileResult::CannotOpen:
        Modal().message(this, Message(MsgErrorCaption), Message(MsgCannotOpenFile),
                        openErrorDetails(path));
        break;
    case PaletteFileResult::NotABitmap:
        Modal().message(this, Message(MsgErrorCaption),
                        tr("Die Datei ist keine lesbare Bitmap-Datei."),
                        fileErrorDetails(path, reason));
        break;
    case PaletteFileResult::ShortRead:
        Modal().message(this, Message(MsgErrorCaption), Message(MsgLoadPaletteFailed),
                        fileErrorDetails(path));
        break;
    // Ok and WriteFailed show nothing here; a failed save is already reported by TBSavePalClick's
    // own message.
    case PaletteFileResult::Ok:
    case PaletteFileResult::WriteFailed:
        break;
    }
}
