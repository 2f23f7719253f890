#pragma once
// The picture strip: a dockable panel with a thumbnail of every picture, its
// number and a mark on key frames. A virtual list: only the thumbnails in
// sight are made, through a bounded cache that leaves the document's decoded
// pictures alone, so a font of thousands of pictures scrolls smoothly.

#include "canvas/thumbnailcache.h"

#include <QAbstractListModel>
#include <QDockWidget>
#include <QList>

class QListView;
class QMimeData;
class Sti;

class PictureStripModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        KeyFrameRole = Qt::UserRole + 1,
        // The number (from 1) of the group an animation starts at this row;
        // 0 elsewhere and outside animations.
        GroupStartRole
    };

    explicit PictureStripModel(const Sti &document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole: the picture's number; DecorationRole: its thumbnail (a
    // QImage); KeyFrameRole: whether an animation starts a section there;
    // GroupStartRole and ToolTipRole: which group starts there.
    QVariant data(const QModelIndex &index, int role) const override;

    // Pictures are dragged within their strip only: the drag names the
    // model it came from and the rows.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // The rows a drag of this model carries; empty for any other drag.
    QList<int> draggedRows(const QMimeData *data) const;

    // Shows rows pictures (the document's count, 0 while none is open); a
    // different number resets the rows. Changed pixels need nothing: a
    // thumbnail is remade when it is next shown.
    void sync(int rows);

    ThumbnailCache &thumbnails() { return m_thumbnails; }

private:
    int groupStartingAt(int row) const;

    const Sti &m_document;
    int m_rows = 0;
    mutable ThumbnailCache m_thumbnails;
};

class PictureStrip : public QDockWidget
{
    Q_OBJECT
public:
    explicit PictureStrip(const Sti &document, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    PictureStripModel *model() const { return m_model; }

    // Shows rows pictures and marks current (-1: none); thumbnails in sight
    // are checked against their pictures again.
    void sync(int rows, int current);
    // The rows selected in the strip (click, Shift+click for a range,
    // Ctrl+click to toggle), in order; the current picture is one of them.
    QList<int> selectedPictures() const;
    // Selects count pictures from first on, first being the current one.
    void selectPictures(int first, int count);
    // Selects rows (an empty list: current alone), with current as the current one.
    void selectPictures(const QList<int> &rows, int current);
    // The row a drop at position (in the list's viewport) goes before: the
    // nearer side of the picture under it, the end past the last one.
    int dropRow(QPoint position) const;

signals:
    // Pictures of this strip were dropped before picture row (the count: at the end).
    void picturesDropped(const QList<int> &rows, int row);
    void selectionChanged();
    // The user clicked the thumbnail of picture index.
    void pictureChosen(int index);

protected:
    // Ctrl+A in the focused strip selects every picture; drops on the list
    // are read here.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followArea(Qt::DockWidgetArea area);

    PictureStripModel *m_model;
    QListView *m_list;
};
