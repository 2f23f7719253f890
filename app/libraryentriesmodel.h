#pragma once
// The STI entries of one game library as a table: path and size from the
// index, kind and picture count from each entry's header, read only when a
// row is first shown.

#include "slf/library.h"

#include <QAbstractTableModel>
#include <memory>
#include <optional>
#include <vector>

class LibraryEntriesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        PathColumn,
        SizeColumn,
        KindColumn,
        PicturesColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Opens the library at path; false with errorString() when it cannot be
    // read, and the model keeps what it showed.
    bool setLibrary(const QString &path);
    // Shows no library and lets go of the file.
    void clear();
    QString libraryPath() const { return m_library->fileName(); }
    QString errorString() const { return m_error; }
    // The entry's path in the library.
    QString entryPath(int row) const;
    // How many headers were read so far (rows shown).
    int headersRead() const { return m_headersRead; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Kind
    {
        QString name;
        int pictures = 0;
    };
    const Kind &kindOf(int row) const;

    // Always a library, open or not; replaced as a whole by one that opened.
    std::unique_ptr<Slf::Library> m_library = std::make_unique<Slf::Library>();
    QString m_error;
    std::vector<int> m_rows; // library indices of the current STI entries
    mutable std::vector<std::optional<Kind>> m_kinds;
    mutable int m_headersRead = 0;
};
