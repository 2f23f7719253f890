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

signals:
    void selectionChanged();
    // The user clicked the thumbnail of picture index.
    void pictureChosen(int index);

private:
    void followArea(Qt::DockWidgetArea area);

    PictureStripModel *m_model;
    QListView *m_list;
};
