/*
 * Shows the document's pictures as a dockable thumbnail strip. PictureStripModel is a list model
 * over the Sti document that knows only a row count set by sync and reads each row's number,
 * thumbnail, key-frame flag and group from the document on demand. StripDelegate paints those
 * roles into cells of one fixed size. PictureStrip wraps a QListView around the model, turns drops
 * into picturesDropped with a target row instead of letting the list move items, and reports
 * clicks and selection changes; the window calls sync after changes so rows, current picture and
 * selection follow the document.
 */
#include "app/picturestrip.h"

#include "sti/sti.h"

#include <QDataStream>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Space in pixels between the cell edge and the thumbnail square on every side.
constexpr int Margin = 4;
// Private drag format; draggedRows recognises only data in it.
const QString DragFormat = QStringLiteral("application/x-varnelo-strip-pictures");

// Paints one thumbnail centred in its square, the number under it and a
// small flag in the corner of key frames.
class StripDelegate : public QStyledItemDelegate
{
public:
    StripDelegate(int side, QObject *parent) : QStyledItemDelegate(parent), m_side(side) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // A cell is the thumbnail side plus a margin on each side, with one text line added below
        // for the number; e.g. side 64 and a 15-pixel font give 72 by 87.
        return QSize(m_side + 2 * Margin, m_side + 2 * Margin + option.fontMetrics.height());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QRect cell = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(cell,
                          option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        const QRect square(cell.left() + Margin, cell.top() + Margin, m_side, m_side);
        const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
        if (!thumbnail.isNull()) {
            // The thumbnail keeps its own size and is centred in the square, so a smaller image
            // leaves even gaps around it.
            QRect place(QPoint(), thumbnail.size());
            place.moveCenter(square.center());
            painter->drawImage(place.topLeft(), thumbnail);
        }
        // A group's first picture has a bar on the side facing the group
        // before it, so that the directions of a sprite stand apart.
        if (index.data(PictureStripModel::GroupStartRole).toInt() > 0) {
            const auto *list = qobject_cast<const QListView *>(option.widget);
            // Without a QListView as the widget, the bar is drawn as for a left-to-right strip.
            const bool across = !list || list->flow() == QListView::LeftToRight;
            painter->fillRect(across ? QRect(cell.left(), cell.top(), 2, cell.height())
                                     : QRect(cell.left(), cell.top(), cell.width(), 2),
                              QColor(230, 60, 30));
        }
        // KeyFrameRole is false outside animations, so only key frames of an animation get the red
        // triangle, 10 pixels on each leg, in the top-left corner.
        if (index.data(PictureStripModel::KeyFrameRole).toBool()) {
            const QPoint corner = cell.topLeft() + QPoint(1, 1);
            const QPolygon flag({corner, corner + QPoint(10, 0), corner + QPoint(0, 10)});
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(230, 60, 30));
            painter->drawPolygon(flag);
        }
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The label spans the cell's width from just below the square to the cell's bottom edge.
        const QRect label(cell.left(), square.bottom() + 1, cell.width(),
                          cell.bottom() - square.bottom());
        painter->drawText(label, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    }

private:
    int m_side;
};

} // namespace

PictureStripModel::PictureStripModel(const Sti &document, QObject *parent)
    : QAbstractListModel(parent), m_document(document)
{
}

int PictureStripModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : m_rows;
}

QVariant PictureStripModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // Between a change of the list and the next sync the rows may run past it.
    if (!index.isValid() || row < 0 || row >= m_rows || row >= m_document.count())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // The label is the zero-based picture index.
        return QString::number(row);
    case Qt::DecorationRole:
        // The image comes from m_thumbnails, which sync clears whenever the row count changes.
        return m_thumbnails.thumbnail(m_document, row);
    case KeyFrameRole:
        return m_document.Header.isAnimation() && m_document.picture(row).KeyFrame;
    case GroupStartRole:
        return groupStartingAt(row);
    case Qt::ToolTipRole: {
        const int group = groupStartingAt(row);
        // Only a group's first picture has a tooltip; every other row has none.
        return group > 0 ? tr("Richtung %1 beginnt hier").arg(group) : QVariant();
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags PictureStripModel::flags(const QModelIndex &index) const
{
    // Drops land between pictures, never on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Items keep the base flags and can be dragged, but are not drop targets themselves, so the
    // view shows drop positions between them.
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

bool PictureStripModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                        const QModelIndex &) const
{
    // A drop is offered only for data this same model produced; action, row, column and parent are
    // not checked.
    return !draggedRows(data).isEmpty();
}

QStringList PictureStripModel::mimeTypes() const
{
    return {DragFormat};
}

QMimeData *PictureStripModel::mimeData(const QModelIndexList &indexes) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    // The rows are sorted and written after this model's address, which draggedRows compares
    // before trusting the rows.
    out << quint64(quintptr(this)) << rows;
    auto *data = new QMimeData;
    data->setData(DragFormat, bytes);
    return data;
}

QList<int> PictureStripModel::draggedRows(const QMimeData *data) const
{
    if (!data || !data->hasFormat(DragFormat))
        return {};
    QDataStream in(data->data(DragFormat));
    quint64 source = 0;
    QList<int> rows;
    in >> source >> rows;
    // A truncated stream or a different address gives an empty list, which makes canDropMimeData
    // refuse and the drop filter ignore the drop.
    if (in.status() != QDataStream::Ok || source != quint64(quintptr(this)))
        return {};
    return rows;
}

// The first picture starts the first group, each further key frame the next.
int PictureStripModel::groupStartingAt(int row) const
{
    // Outside animations nothing is grouped; in an animation row 0 always starts group 1, and a
    // later row starts a group only when it is a key frame.
    if (!m_document.Header.isAnimation() || (row > 0 && !m_document.picture(row).KeyFrame))
        return 0;
    int group = 1;
    // Counts key frames from row 1 up to row, so with key frames at rows 4 and 9, row 9 gives
    // group 3; row 0's own flag is never counted.
    for (int i = 1; i <= row; ++i)
        group += m_document.picture(i).KeyFrame;
    return group;
}

void PictureStripModel::sync(int rows)
{
    // An unchanged count means no reset, so selection and scroll position stay.
    if (m_rows == rows)
        return;
    beginResetModel();
    m_rows = rows;
    // The reset drops every stored thumbnail, since rows may now stand for other pictures.
    m_thumbnails.clear();
    endResetModel();
}

PictureStrip::PictureStrip(const Sti &document, QWidget *parent)
    : QDockWidget(tr("Bilder"), parent), m_model(new PictureStripModel(document, this)),
      m_list(new QListView(this))
{
    setObjectName(QStringLiteral("DStrip"));
    m_list->setObjectName(QStringLiteral("LVStrip"));
    m_list->setModel(m_model);
    // The delegate takes the thumbnail side once, here, from the model's thumbnails.
    m_list->setItemDelegate(new StripDelegate(m_model->thumbnails().side(), m_list));
    // Every item has the same size, so the list never asks each of thousands
    // of rows for its size, and only rows in sight are painted.
    m_list->setUniformItemSizes(true);
    m_list->setViewMode(QListView::ListMode);
    m_list->setWrapping(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A click gives the strip the keyboard for Ctrl+A; the window's keys
    // (navigation, tools) still reach the window.
    m_list->setFocusPolicy(Qt::ClickFocus);
    m_list->installEventFilter(this);
    // Selected pictures are dragged to another place in the strip; the
    // window moves them in the document (picturesDropped).
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    // The list both starts drags and accepts drops; the drop itself is intercepted in eventFilter.
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setDropIndicatorShown(true);
    // Drop events reach the viewport, not the list, so the viewport is filtered too.
    m_list->viewport()->installEventFilter(this);
    setWidget(m_list);
    // Sets the flow and fixed size for the bottom area before any dock move reports a location.
    followArea(Qt::BottomDockWidgetArea);
    connect(this, &QDockWidget::dockLocationChanged, this, &PictureStrip::followArea);
    // A click reports its row as the chosen picture; selection changes are forwarded separately.
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { emit pictureChosen(index.row()); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PictureStrip::selectionChanged);
}

QList<int> PictureStrip::selectedPictures() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedIndexes())
        rows << index.row();
    // selectedIndexes has no fixed order, so the rows are sorted ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Selects count rows from first; if either end lies outside the model nothing changes, e.g. first
// 5 and count 3 with 6 rows keep the old selection.
void PictureStrip::selectPictures(int first, int count)
{
    const QModelIndex from = m_model->index(first, 0);
    const QModelIndex to = m_model->index(first + count - 1, 0);
    if (!from.isValid() || !to.isValid())
        return;
    QItemSelectionModel *selection = m_list->selectionModel();
    selection->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current index without touching the selection just made.
    selection->setCurrentIndex(from, QItemSelectionModel::NoUpdate);
    m_list->scrollTo(from);
}

void PictureStrip::selectPictures(const QList<int> &rows, int current)
{
    QItemSelectionModel *selection = m_list->selectionModel();
    QItemSelection chosen;
    for (const int row : rows)
        if (const QModelIndex index = m_model->index(row, 0); index.isValid())
            chosen.select(index, index);
    const QModelIndex currentIndex = m_model->index(current, 0);
    // When no given row exists the current picture is selected by itself; when that is invalid
    // too, the selection is cleared.
    if (chosen.isEmpty() && currentIndex.isValid())
        chosen.select(currentIndex, currentIndex);
    selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    if (currentIndex.isValid()) {
        selection->setCurrentIndex(currentIndex, QItemSelectionModel::NoUpdate);
        m_list->scrollTo(currentIndex);
    }
}

// Turns a drop position into an insertion row: the half of a cell along the flow decides before or
// after it, and a point on no cell drops at the end, e.g. right of cell 3's centre in a
// left-to-right strip gives 4.
int PictureStrip::dropRow(QPoint position) const
{
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid())
        return m_model->rowCount();
    const QRect cell = m_list->visualRect(index);
    const bool after = m_list->flow() == QListView::LeftToRight ? position.x() > cell.center().x()
                                                                : position.y() > cell.center().y();
    return index.row() + (after ? 1 : 0);
}

bool PictureStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
        // The key press comes to the list, which selects every row, instead
        // of the window's Ctrl+A for the picture.
        event->accept();
        return true;
    }
    if (watched == m_list->viewport() && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QList<int> rows = m_model->draggedRows(drop->mimeData());
        if (!rows.isEmpty()) {
            // The window moves the pictures; the list itself removes nothing.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            emit picturesDropped(rows, dropRow(drop->position().toPoint()));
        } else {
            drop->ignore();
        }
        // Every drop on the viewport is consumed here, known or not, so the list's own drop
        // handling never runs.
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

// A strip along the top or bottom runs left to right, one along a side runs
// downwards.
void PictureStrip::followArea(Qt::DockWidgetArea area)
{
    const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    m_list->setFlow(across ? QListView::LeftToRight : QListView::TopToBottom);
    // The size hint ignores the index and gets a default option, giving the cell size shared by
    // every row.
    const QSize item = m_list->itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex());
    const int frame = 2 * m_list->frameWidth();
    if (across) {
        // The other axis gets its limits back, since an earlier placement along a side fixed the
        // width.
        m_list->setMinimumWidth(0);
        m_list->setMaximumWidth(QWIDGETSIZE_MAX);
        // One cell plus the scroll bar and both frame edges, so the strip shows a single row.
        m_list->setFixedHeight(item.height() + m_list->horizontalScrollBar()->sizeHint().height() +
                               frame);
    } else {
        m_list->setMinimumHeight(0);
        m_list->setMaximumHeight(QWIDGETSIZE_MAX);
        m_list->setFixedWidth(item.width() + m_list->verticalScrollBar()->sizeHint().width() +
                              frame);
    }
}

void PictureStrip::sync(int rows, int current)
{
    // The row count is synced first, so index(current) below is checked against the new count.
    m_model->sync(rows);
    const QModelIndex index = m_model->index(current, 0);
    if (index.isValid()) {
        // Nothing changes when the current picture is already the list's current index, so the
        // selection the user made stays.
        if (m_list->currentIndex() != index) {
            // Another picture chosen outside the strip selects it alone; one
            // inside a selection keeps the selection.
            QItemSelectionModel *selection = m_list->selectionModel();
            selection->setCurrentIndex(index, selection->isSelected(index)
                                                  ? QItemSelectionModel::NoUpdate
                                                  : QItemSelectionModel::ClearAndSelect);
            m_list->scrollTo(index);
        }
    } else {
        // A current picture outside the rows clears the selection.
        m_list->clearSelection();
    }
    // The repaint covers changes that keep the row count, for which the model did not reset.
    m_list->viewport()->update();
}
