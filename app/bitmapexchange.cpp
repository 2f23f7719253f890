// The current picture to and from the clipboard and bitmap files. Every
// command works on the view: exports take it at zoom 1, imports put the new
// content into it as a pending edit that the next commit writes into the
// picture.

#include "app/messages.h"
#include "app/paths.h"
#include "app/tstimain.h"
#include "sti/atomicfile.h"
#include "sti/picturefile.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

namespace {

const QString BitmapSuffix = QStringLiteral("bmp");
const QString PngSuffix = QStringLiteral("png");

bool isPngName(const QString &path)
{
    return QFileInfo(path).suffix().compare(PngSuffix, Qt::CaseInsensitive) == 0;
}

// A picture file of any format the platform reads, told apart by its content
// rather than its name; a null image when it holds no readable picture, with
// the reader's reason in reason. Only regular files are read.
QImage readPicture(const QString &path, QString &reason)
{
    // A read of a pipe or a device may wait for ever.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    return PictureFile::read(reader, reason);
}

} // namespace

void TSTIMain::TBBmToClipClick()
{
    if (!Edit.State.documentOpen())
        return;
    QGuiApplication::clipboard()->setImage(Edit.realSizeView());
}

// A BMP file is always true colour; a PNG file of an indexed document keeps
// the palette and the indices, so that a picture edited elsewhere comes back
// with the same entries.
void TSTIMain::TBBmToFileClick()
{
    if (!Edit.State.documentOpen())
        return;
    const bool indexed = !Edit.State.isSinglePage();
    const QString pngFilter = indexed ? tr("PNG mit Palette|*.png") : QStringLiteral("PNG|*.png");
    const QString path = Modal().saveFileName(
        this,
        fileRequestBeside(Edit.State.FileName, tr("Bild speichern"),
                          Message(MsgBitmapFilter) + QLatin1Char('|') + pngFilter, BitmapSuffix));
    if (path.isEmpty())
        return;

    const bool png = isPngName(path);
    // Format_RGB32 has no palette, so a BMP gets 24 bits per pixel.
    const QImage picture = png && indexed
                               ? Edit.indexedPicture()
                               : Edit.realSizeView().convertToFormat(QImage::Format_RGB32);
    // The file is replaced only when all of it was written.
    QString reason;
    if (!AtomicFile::writeImage(path, picture, png ? "png" : "bmp", &reason))
        ReportPictureNotWritten(path, reason);
}

void TSTIMain::ReportPictureNotWritten(const QString &path, const QString &reason)
{
    Modal().message(this, Message(MsgErrorCaption),
                    tr("Das Bild konnte nicht in die Datei „%1“ geschrieben werden.")
                        .arg(QDir::toNativeSeparators(path)),
                    fileErrorDetails(path, reason));
}

// An import that found no picture still records its undo entry.
void TSTIMain::importPicture(const QImage &source, const QString &failure, const QString &details)
{
    const EditorChanges changes = Edit.importPicture(source);
    if (source.isNull())
        Modal().message(this, Message(MsgErrorCaption), failure, details);
    RefreshFor(changes);
}

void TSTIMain::TBBmFromClipClick()
{
    if (!Edit.State.documentOpen())
        return;
    importPicture(QGuiApplication::clipboard()->image(),
                  tr("Die Zwischenablage enthält kein Bild."), QString());
}

void TSTIMain::TBBmFromFileClick()
{
    if (!Edit.State.documentOpen())
        return;
    const QString path = Modal().openFileName(
        this, fileRequestBeside(Edit.State.FileName, tr("Bild laden"),
                                tr("Bilder|*.bmp;*.png|Bitmaps|*.bmp|PNG|*.png"), BitmapSuffix));
    if (!path.isEmpty())
        ImportPictureFile(path);
}

void TSTIMain::ImportPictureFile(const QString &path)
{
    if (!Edit.State.documentOpen())
        return;
    QString reason;
    const QImage source = readPicture(path, reason);
    importPicture(
        source,
        tr("Die Datei „%1“ enthält kein lesbares Bild.").arg(QDir::toNativeSeparators(path)),
        fileErrorDetails(path, reason));
}
