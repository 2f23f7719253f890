#pragma once
// The docked list of a game library's STI entries with a search field. It
// stays beside the document, so that another entry is one double click (or
// Enter) away.

#include <QDockWidget>

class LibraryEntriesModel;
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

    QLineEdit *Filter;
    QTableView *Entries;
    LibraryEntriesModel *Model;

signals:
    // An entry was chosen, as a reference "LIB.slf:ENTRY".
    void entryChosen(const QString &reference);

private:
    QSortFilterProxyModel *m_proxy;
    QString m_error;
};
