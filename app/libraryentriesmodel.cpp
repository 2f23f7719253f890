/*
 * Presents one opened library as a table. setLibrary keeps, in m_rows, the library indices of the
 * entries the index marks current whose path ends in ".sti". data answers path and size straight
 * from the index, while kind and picture count come from kindOf, which reads an entry's header
 * only the first time its row is asked for and caches the result in m_kinds. clear swaps in an
 * unopened library, so the file is let go.
 */
#include "app/libraryentriesmodel.h"
#include "app/documentsource.h"

#include "sti/stiformat.h"
#include "sti/stiheader.h"

bool LibraryEntriesModel::setLibrary(const QString &path)
{
    // The index is read once, into a library of its own until it is known
    // to be readable.
    auto library = std::make_unique<Slf::Library>();
    // The model is only reset after the open succeeds, so views keep the previous rows and file.
    if (!library->open(path)) {
        m_error = library->errorString();
        return false;
    }
    beginResetModel();
    m_library = std::move(library);
    m_rows.clear();
    const Slf::LibraryIndex &index = m_library->index();
    // m_rows maps table rows to library indices: if index 0 is "a.pcx" and index 1 is "b.STI", row
    // 0 holds 1.
    for (int i = 0; i < index.count(); ++i)
        if (index.isCurrent(i) &&
            index.path(i).endsWith(QLatin1String(".sti"), Qt::CaseInsensitive))
            m_rows.push_back(i);
    // One empty slot per row, so kindOf can index m_kinds by row.
    m_kinds.assign(m_rows.size(), std::nullopt);
    m_headersRead = 0;
    endResetModel();
    return true;
}

void LibraryEntriesModel::clear()
{
    beginResetModel();
    // An unopened library rather than null, so libraryPath() still has a library to ask.
    m_library = std::make_unique<Slf::Library>();
    m_rows.clear();
    m_kinds.clear();
    m_headersRead = 0;
    endResetModel();
}

QString LibraryEntriesModel::entryPath(int row) const
{
    return m_library->index().path(m_rows[std::size_t(row)]);
}

int LibraryEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LibraryEntriesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const LibraryEntriesModel::Kind &LibraryEntriesModel::kindOf(int row) const
{
    std::optional<Kind> &kind = m_kinds[std::size_t(row)];
    if (kind)
        return *kind;
    // The placeholder is stored before the read, so an unreadable entry or a bad header is tried
    // once and keeps showing "kein STI" with 0 pictures.
    ++m_headersRead;
    kind = Kind{tr("kein STI"), 0};
    QByteArray bytes;
    StiHeader header;
    if (m_library->read(m_rows[std::size_t(row)], bytes) && bytes.size() >= StiFormat::HeaderSize &&
        StiFormat::parseHeader(reinterpret_cast<const std::uint8_t *>(bytes.constData()), header)) {
        kind->name = stiKindName(header.TypeCode);
        // A single-page header counts as one picture, whatever PictureCount holds.
        kind->pictures = header.isSinglePage() ? 1 : header.PictureCount;
    }
    return *kind;
}

QVariant LibraryEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Every column but the path is right-aligned.
    if (role == Qt::TextAlignmentRole && index.column() != PathColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case PathColumn:
        return entryPath(index.row());
    case SizeColumn:
        return qint64(m_library->index().length(m_rows[std::size_t(index.row())]));
    case KindColumn:
        return kindOf(index.row()).name;
    default:
        return kindOf(index.row()).pictures;
    }
}

QVariant LibraryEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case PathColumn:
        return tr("Pfad");
    case SizeColumn:
        return tr("Größe");
    case KindColumn:
        return tr("Art");
    default:
        return tr("Bilder");
    }
}
