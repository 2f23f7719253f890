#include "app/librarybrowser.h"
#include "app/documentsource.h"
#include "app/libraryentriesmodel.h"
#include "slf/entryreference.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

LibraryBrowser::LibraryBrowser(QWidget *parent)
    : QDockWidget(tr("Bibliothek"), parent), Filter(new QLineEdit), Entries(new QTableView),
      Model(new LibraryEntriesModel(this)), m_proxy(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("LibraryBrowser"));
    // Closing would hide the way to the library's other entries.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    Filter->setObjectName(QStringLiteral("LibraryFilter"));
    Filter->setPlaceholderText(tr("Suchen"));
    Filter->setClearButtonEnabled(true);
    Entries->setObjectName(QStringLiteral("LibraryEntries"));

    m_proxy->setSourceModel(Model);
    m_proxy->setFilterKeyColumn(LibraryEntriesModel::PathColumn);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    Entries->setModel(m_proxy);
    Entries->setSelectionBehavior(QAbstractItemView::SelectRows);
    Entries->setSelectionMode(QAbstractItemView::SingleSelection);
    Entries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Entries->verticalHeader()->hide();
    // Fixed row heights: the view asks only the rows it shows for their kind.
    // One line of text each, so that many entries are in sight at once.
    Entries->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Entries->verticalHeader()->setDefaultSectionSize(Entries->fontMetrics().height() + 4);
    Entries->setWordWrap(false);
    Entries->setShowGrid(false);
    Entries->setAlternatingRowColors(true);

    AEntryFromFile = new QAction(tr("Eintrag aus Datei ersetzen/hinzufügen…"), this);
    AEntryFromFile->setObjectName(QStringLiteral("AEntryFromFile"));
    connect(AEntryFromFile, &QAction::triggered, this,
            [this] { emit entryFromFileRequested(currentEntry()); });
    // The row under the mouse becomes the current one; outside the rows
    // there is none, and the file is added.
    Entries->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Entries, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (libraryPath().isEmpty())
            return;
        const QModelIndex row = Entries->indexAt(at);
        if (row.isValid())
            Entries->setCurrentIndex(row);
        else
            Entries->setCurrentIndex(QModelIndex());
        QMenu menu(Entries);
        menu.addAction(AEntryFromFile);
        menu.exec(Entries->viewport()->mapToGlobal(at));
    });

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Filter);
    layout->addWidget(Entries);
    setWidget(content);

    connect(Filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(Entries, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        emit entryChosen(Slf::entryReference(libraryPath(),
                                             Model->entryPath(m_proxy->mapToSource(index).row())));
    });
}

bool LibraryBrowser::setLibrary(const QString &path)
{
    // A library that cannot be read leaves the list as it was.
    if (!Model->setLibrary(path)) {
        m_error = Model->errorString();
        return false;
    }
    setWindowTitle(QFileInfo(path).fileName());
    // Whole paths in sight. Path and size come from the index; the columns
    // read from the entries' headers are sized by their longest word instead,
    // so that no header is read for rows not on show.
    Entries->resizeColumnToContents(LibraryEntriesModel::PathColumn);
    Entries->resizeColumnToContents(LibraryEntriesModel::SizeColumn);
    const int kindWidth =
        Entries->fontMetrics().horizontalAdvance(stiKindName(0)) + 2 * Entries->frameWidth() + 8;
    for (const int column :
         {int(LibraryEntriesModel::KindColumn), int(LibraryEntriesModel::PicturesColumn)})
        Entries->setColumnWidth(
            column, std::max(kindWidth, Entries->horizontalHeader()->sectionSizeHint(column)));
    return true;
}

void LibraryBrowser::clear()
{
    Model->clear();
    Filter->clear();
    setWindowTitle(tr("Bibliothek"));
}

QString LibraryBrowser::currentEntry() const
{
    const QModelIndex current = Entries->currentIndex();
    if (!current.isValid())
        return QString();
    return Model->entryPath(m_proxy->mapToSource(current).row());
}

int LibraryBrowser::preferredWidth() const
{
    const QMargins margins = widget()->layout()->contentsMargins();
    return Entries->horizontalHeader()->length() +
           Entries->verticalScrollBar()->sizeHint().width() + 2 * Entries->frameWidth() +
           margins.left() + margins.right();
}

QString LibraryBrowser::libraryPath() const
{
    return Model->libraryPath();
}
