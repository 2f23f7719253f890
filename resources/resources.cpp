/*
 * Looks up the program's artwork in the Qt resource file. Tool cursors come by matching a name
 * against the shared CursorShapes table, which also gives the hot spot. Tool-bar icons are built
 * from one base PNG plus whichever larger drawings exist.
 */
#include "resources/resources.h"

#include "resources/cursorshapes.h"

#include <QFile>
#include <QPixmap>

QCursor toolCursor(const QString &name)
{
    for (const CursorShape &shape : CursorShapes) {
        if (name != QLatin1String(shape.name.data(), qsizetype(shape.name.size())))
            continue;
        const QPixmap pixmap(QStringLiteral(":/cursors/%1.png").arg(name));
        // A name in the table whose PNG is missing falls back to the arrow, the same as a name
        // that is not in the table.
        if (pixmap.isNull())
            break;
        return QCursor(pixmap, shape.hotX, shape.hotY);
    }
    return QCursor(Qt::ArrowCursor);
}

QIcon varneloIcon(const QString &name)
{
    const QString base = QStringLiteral(":/icons/%1.png").arg(name);
    if (!QFile::exists(base))
        return QIcon();
    QIcon icon;
    icon.addFile(base);
    const QString sizes[] = {QStringLiteral(":/icons/24/%1.png").arg(name),
                             QStringLiteral(":/icons/%1@2x.png").arg(name)};
    for (const QString &file : sizes)
        if (QFile::exists(file))
            icon.addFile(file);
    return icon;
}
