#pragma once
// The recent-file list of the open button: newest entry first, at most
// Capacity entries, kept in the "MRUList" section of the settings file.

#include <QString>
#include <QStringList>

class QSettings;

class MRUList
{
public:
    static constexpr int Capacity = 8;
    static constexpr int ShownLength = 50;

    const QStringList &entries() const { return m_entries; }
    // Puts path first; a path already listed moves up instead of doubling,
    // and the oldest entry falls off when the list is full.
    void add(const QString &path);
    void remove(const QString &path);
    void clear() { m_entries.clear(); }

    void load(QSettings &settings);
    void save(QSettings &settings) const;

    // path shortened to at most maxLength characters for the menu: folders
    // from the middle give way to "..." so that the file name stays readable.
    static QString shortened(const QString &path, int maxLength = ShownLength);

private:
    QStringList m_entries;
};
