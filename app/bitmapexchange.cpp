// The current picture to and from the clipboard and bitmap files. Every
// command works on the view: exports take it at zoom 1, imports put the new
// content into it as a pending edit that the next commit writes into the
// picture.

#include "app/messages.h"
#include "app/paths.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/drawing.h"
#include "colour/bitmapfit.h"
#include "colour/matching.h"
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

// The size of a single page that has no pixels yet.
constexpr QSize HighColourFrame{640, 480};

// The view at zoom 1 while it runs; the zoom the user chose comes back
// however the command ends.
class RealSize
{
public:
    explicit RealSize(TSTIMain &window) : m_window(window), m_zoom(window.State.Zoom)
    {
        m_window.ChangeZoom(0);
    }
    ~RealSize() { restore(); }
    RealSize(const RealSize &) = delete;
    RealSize &operator=(const RealSize &) = delete;

    void restore()
    {
        if (m_active) {
            m_active = false;
            m_window.P1->setZoom(m_zoom);
        }
    }

private:
    TSTIMain &m_window;
    int m_zoom;
    bool m_active = true;
};

// The picture as the view shows it, at its real size. The copy shares the
// view's pixels until either side changes them.
QImage realSizePicture(TSTIMain &window)
{
    RealSize realSize(window);
    return window.P1->view();
}

// Writes picture to path, as PNG when the name ends in ".png" and as a
// true-colour BMP otherwise. The file is replaced only when all of it was
// written; reason receives why it was not.
bool writePicture(const QImage &picture, const QString &path, QString &reason)
{
    const bool png = QFileInfo(path).suffix().compare(PngSuffix, Qt::CaseInsensitive) == 0;
    // Format_RGB32 has no palette, so the BMP gets 24 bits per pixel.
    return AtomicFile::writeImage(path, picture.convertToFormat(QImage::Format_RGB32),
                                  png ? "png" : "bmp", &reason);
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

// Puts an imported bitmap into the view at zoom 1: a single page gets it
// fitted into its own size and centred over what it showed; an indexed
// document gets it at its own size in the nearest palette colours.
void placeImported(TSTIMain &window, const QImage &source)
{
    EditorState &state = window.State;
    CanvasView &canvas = *window.P1;
    const QImage trueColour = CopyAsTrueColor(source);
    if (state.isSinglePage()) {
        if (canvas.view().isNull()) {
            QImage page(HighColourFrame, QImage::Format_RGB32);
            page.fill(Qt::black);
            window.RenderView(page, 1);
        }
        QImage &view = canvas.view();
        const QRect target = fitToPage(trueColour.size(), view.size());
        drawing::stretch(view, target, trueColour, trueColour.rect());
        canvas.viewChanged(target);
    } else {
        const QImage converted = MatchToPalette(trueColour, state.Document.Header);
        canvas.setTransparencyShown(false);
        window.RenderView(converted, 1);
    }
    state.ViewDirty = true;
}

} // namespace

void TSTIMain::TBBmToClipClick()
{
    if (!State.documentOpen())
        return;
    QGuiApplication::clipboard()->setImage(realSizePicture(*this));
}

void TSTIMain::TBBmToFileClick()
{
    if (!State.documentOpen())
        return;
    const QString path = Modal().saveFileName(
        this,
        fileRequestBeside(State.FileName, tr("Bild speichern"),
                          Message(MsgBitmapFilter) + QStringLiteral("|PNG|*.png"), BitmapSuffix));
    if (path.isEmpty())
        return;

    QString reason;
    if (!writePicture(realSizePicture(*this), path, reason)) {
        Modal().message(this, Message(MsgErrorCaption),
                        tr("Das Bild konnte nicht in die Datei „%1“ geschrieben werden.")
                            .arg(QDir::toNativeSeparators(path)),
                        fileErrorDetails(path, reason));
    }
}

void TSTIMain::TBBmFromClipClick()
{
    if (!State.documentOpen())
        return;
    PushUndo();
    RealSize realSize(*this);
    const QImage source = QGuiApplication::clipboard()->image();
    if (source.isNull()) {
        realSize.restore();
        Modal().message(this, Message(MsgErrorCaption),
                        tr("Die Zwischenablage enthält kein Bild."));
    } else {
        placeImported(*this, source);
        realSize.restore();
    }
    RefreshMainWindow();
}

void TSTIMain::TBBmFromFileClick()
{
    if (!State.documentOpen())
        return;
    const QString path = Modal().openFileName(
        this, fileRequestBeside(State.FileName, tr("Bild laden"),
                                tr("Bilder|*.bmp;*.png|Bitmaps|*.bmp|PNG|*.png"), BitmapSuffix));
    if (!path.isEmpty())
        ImportPictureFile(path);
}

void TSTIMain::ImportPictureFile(const QString &path)
{
    if (!State.documentOpen())
        return;
    PushUndo();
    RealSize realSize(*this);
    QString reason;
    const QImage source = readPicture(path, reason);
    if (source.isNull()) {
        realSize.restore();
        Modal().message(
            this, Message(MsgErrorCaption),
            tr("Die Datei „%1“ enthält kein lesbares Bild.").arg(QDir::toNativeSeparators(path)),
            fileErrorDetails(path, reason));
    } else {
        placeImported(*this, source);
        realSize.restore();
    }
    RefreshMainWindow();
}
