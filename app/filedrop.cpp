// Files dropped on the window: an STI file opens after the save-changes
// question, a PNG or BMP file dropped on the view is imported into the
// current picture as the picture exchange imports a file. The work runs
// after the drop has ended, so a question never holds up the dragging
// program.

#include "app/tstimain.h"
#include "canvas/canvasview.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

enum class DropKind
{
    None,
    Document,
    Picture
};

// What the first local file of mime is; its path goes to path.
DropKind dropKind(const QMimeData *mime, QString &path)
{
    if (!mime || !mime->hasUrls())
        return DropKind::None;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        path = url.toLocalFile();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("sti"))
            return DropKind::Document;
        if (suffix == QLatin1String("png") || suffix == QLatin1String("bmp"))
            return DropKind::Picture;
        return DropKind::None;
    }
    return DropKind::None;
}

// Whether a drop of mime at position (window coordinates) would be taken.
bool acceptsDrop(TSTIMain &window, const QMimeData *mime, QPoint position)
{
    QString path;
    switch (dropKind(mime, path)) {
    case DropKind::Document:
        return true;
    case DropKind::Picture:
        return window.Edit.State.documentOpen() &&
               window.P1->rect().contains(window.P1->mapFrom(&window, position));
    case DropKind::None:
        break;
    }
    return false;
}

} // namespace

void TSTIMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(*this, event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSTIMain::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrop(*this, event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSTIMain::dropEvent(QDropEvent *event)
{
    if (!acceptsDrop(*this, event->mimeData(), event->position().toPoint())) {
        event->ignore();
        return;
    }
    QString path;
    const DropKind kind = dropKind(event->mimeData(), path);
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this,
        [this, kind, path] {
            if (kind == DropKind::Picture) {
                ImportPictureFile(path);
            } else if (QuerySaveChanges()) {
                OpenFile(path, true);
                RefreshMainWindow();
            }
        },
        Qt::QueuedConnection);
}
