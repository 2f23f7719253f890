#pragma once
// The docked list of a game library's STI entries with a search field. It
// stays beside the document, so that another entry is one double click (or
// Enter) away.

#include <QDockWidget>

class LibraryEntriesModel;
class QAction;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

class LibraryBrowser : public QDockWidget
{
    Q_OBJECT
public:
    explicit LibraryBrowser(QWidget *parent = nullptr);

    // Shows the library at path; false with errorString() when it cannot be
    // read, and the list keeps what it showed.
    bool setLibrary(const QString &path);
    QString libraryPath() const;
    // The width that shows every column whole.
    int preferredWidth() const;
    QString errorString() const { return m_error; }
    // Empties the list (a document from outside the library is open).
    void clear();
    // The entry of the current row; empty when no row is current.
    QString currentEntry() const;

    QLineEdit *Filter;
    QTableView *Entries;
    LibraryEntriesModel *Model;
    // The list's context menu: an entry replaced by a file, or a file added.
    QAction *AEntryFromFile;

signals:
    // An entry was chosen, as a reference "LIB.slf:ENTRY".
    void entryChosen(const QString &reference);
    // A file should replace entry (the row the menu was opened on), or be
    // added when entry is empty.
    void entryFromFileRequested(const QString &entry);

private:
    QSortFilterProxyModel *m_proxy;
    QString m_error;
};
