#include "entrypath.h"

#include <QStringList>

namespace Slf {

QString extractionPath(const QString &entryPath, QString &reason)
{
    QString path = entryPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        reason = QStringLiteral("the entry has an empty name");
    else if (path.startsWith(QLatin1Char('/')))
        reason = QStringLiteral("%1 is an absolute path").arg(entryPath);
    else if (path.contains(QLatin1Char(':')))
        reason = QStringLiteral("%1 names a drive or stream").arg(entryPath);
    else {
        const QStringList parts = path.split(QLatin1Char('/'));
        for (const QString &part : parts) {
            if (part.isEmpty())
                reason = QStringLiteral("%1 has an empty name between separators").arg(entryPath);
            else if (part == QLatin1String("..") || part == QLatin1String("."))
                reason = QStringLiteral("%1 leads out of the target folder (\"%2\")")
                             .arg(entryPath, part);
            if (!reason.isEmpty())
                break;
        }
    }
    return reason.isEmpty() ? path : QString();
}

} // namespace Slf
