// Palette files: saving the document palette, loading it from a palette or
// BMP file, and going back to the palette the document started with.

#include "app/messages.h"
#include "app/paths.h"
#include "app/tstimain.h"
#include "colour/palettefiles.h"

namespace {

const QString PaletteSuffix = QStringLiteral("stp");

// The colours of all 256 entries; flags are not part of any file.
std::array<ColourValue, 256> paletteColours(Sti &document)
{
    std::array<ColourValue, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = ColourValue(document.PaletteEntry(i));
    return colours;
}

// Shows the palette after a load or reset. The palette is saved with an
// indexed document, so a new one is a change that closing must not discard
// without the save question; a single page keeps no palette in its file.
void showNewPalette(TSTIMain &window, const std::array<ColourValue, 256> &before)
{
    EditorState &state = window.State;
    if (state.documentOpen() && !state.isSinglePage() && paletteColours(state.Document) != before)
        state.Modified = true;
    state.ReloadView = true;
    window.PaintPaletteBar(-1, -1);
    window.RefreshMainWindow();
}

} // namespace

void TSTIMain::TBSavePalClick()
{
    if (!State.documentOpen())
        return;
    const QString path = Modal().saveFileName(
        this,
        fileRequestBeside(State.FileName, tr("Datei Speichern"),
                          tr("STI-Palette|*.stp|Sirtech Palette|*.col|Photoshop Palette|*.act"),
                          PaletteSuffix));
    if (path.isEmpty())
        return;
    QString reason;
    if (savePaletteFile(State.Document, path, &reason) != PaletteFileResult::Ok)
        Modal().message(this, Message(MsgErrorCaption), Message(MsgSavePaletteFailed),
                        fileErrorDetails(path, reason));
}

void TSTIMain::TBLoadPalClick()
{
    if (!State.documentOpen())
        return;
    const QString path =
        Modal().openFileName(this, fileRequestBeside(State.FileName, tr("Datei Laden"),
                                                     Message(MsgPaletteFilter), PaletteSuffix));
    if (!path.isEmpty())
        LoadPaletteFile(path);
}

void TSTIMain::LoadPaletteFile(const QString &path)
{
    const auto before = paletteColours(State.Document);
    QString bitmapError;
    switch (loadPaletteFile(State.Document, path, &bitmapError)) {
    case PaletteFileResult::CannotOpen:
        Modal().message(this, Message(MsgErrorCaption), Message(MsgCannotOpenFile),
                        openErrorDetails(path));
        TBDefPalClick();
        return;
    case PaletteFileResult::NotABitmap:
        // The palette is untouched; there is nothing to show anew.
        Modal().message(this, Message(MsgErrorCaption),
                        tr("Die Datei ist keine lesbare Bitmap-Datei."),
                        fileErrorDetails(path, bitmapError));
        return;
    case PaletteFileResult::ShortRead:
        Modal().message(this, Message(MsgErrorCaption), Message(MsgLoadPaletteFailed),
                        fileErrorDetails(path));
        break;
    case PaletteFileResult::Ok:
    case PaletteFileResult::WriteFailed:
        break;
    }
    showNewPalette(*this, before);
}

void TSTIMain::TBDefPalClick()
{
    const auto before = paletteColours(State.Document);
    const QString source = resetPaletteSource(State.Document, State.FileName);
    switch (resetPalette(State.Document, State.FileName)) {
    case PaletteFileResult::CannotOpen:
        Modal().message(this, Message(MsgErrorCaption), Message(MsgCannotOpenFile),
                        openErrorDetails(source));
        return;
    case PaletteFileResult::ShortRead:
    case PaletteFileResult::NotABitmap:
        Modal().message(this, Message(MsgErrorCaption), Message(MsgLoadPaletteFailed),
                        fileErrorDetails(source));
        return;
    case PaletteFileResult::Ok:
    case PaletteFileResult::WriteFailed:
        break;
    }
    showNewPalette(*this, before);
}
