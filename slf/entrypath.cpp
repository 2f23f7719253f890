/*
 * Checks and rewrites untrusted entry names before anything is written into a target folder.
 * pathProblem maps backslashes to '/' and returns a reason, empty when the path is acceptable.
 * extractionPath hands back the mapped path only when that reason is empty. safeFileName turns a
 * name into one file name instead of refusing it, and borrows pathProblem's wording for its note.
 * printableName escapes control characters so every message built here stays on one line.
 */
#include "entrypath.h"

#include <QStringList>
#include <algorithm>

namespace Slf {

namespace {

bool isControl(QChar c)
{
    // Covers the ASCII controls below space, plus DEL; a character such as 0x1B prints as \x1b.
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool isDotsOnly(const QString &name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return c == QLatin1Char('.'); });
}

} // namespace

QString printableName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (isControl(c))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString pathProblem(const QString &entryPath)
{
    QString path = entryPath;
    // Mapping backslashes first makes "a\..\b" fail the ".." check just as "a/../b" does, while
    // messages still show the entry as given.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString shown = printableName(entryPath);
    if (path.isEmpty())
        return QStringLiteral("the entry has an empty name");
    if (path.startsWith(QLatin1Char('/')))
        return QStringLiteral("%1 is an absolute path").arg(shown);
    if (path.contains(QLatin1Char(':')))
        return QStringLiteral("%1 names a drive or stream").arg(shown);
    if (std::any_of(path.begin(), path.end(), isControl))
        return QStringLiteral("%1 holds a control character").arg(shown);
    // A trailing or doubled separator yields an empty part, so "a/" and "a//b" are refused here.
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty())
            return QStringLiteral("%1 has an empty name between separators").arg(shown);
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return QStringLiteral("%1 leads out of the target folder (\"%2\")").arg(shown, part);
    }
    return QString();
}

QString extractionPath(const QString &entryPath, QString &reason)
{
    reason = pathProblem(entryPath);
    return reason.isEmpty() ? QString(entryPath).replace(QLatin1Char('\\'), QLatin1Char('/'))
                            : QString();
}

QString safeFileName(const QString &name, QString &note)
{
    note.clear();
    QString safe = name;
    bool separator = false;
    for (QChar &c : safe) {
        const bool isSeparator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        separator |= isSeparator;
        // Replacement happens in place and keeps the length, so "a:b" becomes "a_b".
        if (isSeparator || c == QLatin1Char(':') || isControl(c))
            c = QLatin1Char('_');
    }
    if (safe.isEmpty())
        safe = QStringLiteral("_");
    else if (isDotsOnly(safe))
        safe.fill(QLatin1Char('_'));
    // Without a separator, the note reuses pathProblem's reason for the original name, such as
    // "a:b names a drive or stream".
    if (safe != name)
        note = QStringLiteral("\"%1\" is written as \"%2\" (%3)")
                   .arg(printableName(name), safe,
                        separator ? QStringLiteral("a single name holds no separators")
                                  : pathProblem(name));
    return safe;
}

} // namespace Slf
