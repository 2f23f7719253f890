/*
 * Names one entry of a library in a single string: splitEntryReference tests the whole string
 * against one case-insensitive pattern, isEntryReference runs it only for its verdict, and
 * entryReference joins a library path and an entry with a colon.
 */
#include "entryreference.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace Slf {

bool isLibraryPath(const QString &path)
{
    return path.endsWith(QLatin1String(".slf"), Qt::CaseInsensitive);
}

bool splitEntryReference(const QString &reference, QString &library, QString &entry)
{
    // Entry names are bytes of the library: a newline in one is still part of it.
    static const QRegularExpression form(QStringLiteral("\\A(.+\\.slf):(.+)\\z"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    // The first group is greedy, so in "a.slf:b.slf:c" the library is "a.slf:b.slf" and the entry
    // is "c".
    const QRegularExpressionMatch m = form.match(reference);
    // An existing file whose name happens to match, such as "a.slf:b" where colons are allowed in
    // names, stays a plain file name.
    if (!m.hasMatch() || QFileInfo::exists(reference))
        return false;
    library = m.captured(1);
    entry = m.captured(2);
    return true;
}

bool isEntryReference(const QString &name)
{
    QString library;
    QString entry;
    return splitEntryReference(name, library, entry);
}

QString entryReference(const QString &library, const QString &entry)
{
    return library + QLatin1Char(':') + entry;
}

} // namespace Slf
