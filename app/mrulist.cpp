/*
 * Keeps recent paths newest first in m_entries and mirrors them into a settings section as Count
 * plus File1 to FileN in list order; load replaces the list, save rewrites the section, and
 * shortened only formats a path for display.
 */
#include "app/mrulist.h"

#include <QSettings>

namespace {
const QString Section = QStringLiteral("MRUList");
}

void MRUList::add(const QString &path)
{
    if (path.isEmpty())
        return;
    // Removing first makes a repeated path move up instead of doubling: adding b to [a, b, c]
    // gives [b, a, c].
    m_entries.removeAll(path);
    m_entries.prepend(path);
    while (m_entries.size() > Capacity)
        m_entries.removeLast();
}

void MRUList::remove(const QString &path)
{
    m_entries.removeAll(path);
}

void MRUList::load(QSettings &settings)
{
    m_entries.clear();
    settings.beginGroup(Section);
    const int count = settings.value(QStringLiteral("Count"), 0).toInt();
    // Stored blanks and doubles are skipped, and reading stops once Capacity entries are held even
    // if Count is larger.
    for (int i = 1; i <= count && m_entries.size() < Capacity; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty() && !m_entries.contains(path))
            m_entries.append(path);
    }
    settings.endGroup();
}

void MRUList::save(QSettings &settings) const
{
    // Clearing the section first drops leftover keys, e.g. File6 to File8 kept from a longer
    // earlier list.
    settings.remove(Section);
    settings.beginGroup(Section);
    settings.setValue(QStringLiteral("Count"), int(m_entries.size()));
    for (int i = 0; i < m_entries.size(); ++i)
        settings.setValue(QStringLiteral("File%1").arg(i + 1), m_entries[i]);
    settings.endGroup();
}

QString MRUList::shortened(const QString &path, int maxLength)
{
    if (path.size() <= maxLength)
        return path;
    const QString dots = QStringLiteral("...");
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() >= 3) {
        // Keep the root component and as many trailing components as fit.
        const QString head = parts.first() + QLatin1Char('/') + dots;
        QString tail = QLatin1Char('/') + parts.last();
        if (head.size() + tail.size() <= maxLength) {
            for (int i = int(parts.size()) - 2; i >= 1; --i) {
                const QString longer = QLatin1Char('/') + parts[i] + tail;
                if (head.size() + longer.size() > maxLength)
                    break;
                tail = longer;
            }
            return head + tail;
        }
    }
    // With fewer than three components, or when root and file name alone cannot fit, the last
    // maxLength - 3 characters follow the dots.
    return dots + path.right(maxLength - int(dots.size()));
}
