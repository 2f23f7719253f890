// The undo history: recording, restoring, the modified state, rotation of
// the ten slots, and entries that stay with their picture when the list
// changes.

#include "canvas/canvasview.h"
#include "canvas/editorstate.h"
#include "canvas/undohistory.h"
#include "viewfixture.h"

#include <QTest>

using namespace viewfixture;

namespace {

const QStringList Blank = {"5555", "5555", "5555"};

// What a tool press does around its drawing: record, paint, mark dirty.
void stroke(EditorState &state, UndoHistory &history, CanvasView &canvas, int cx, int cy, int index)
{
    history.PushUndo(state, canvas);
    paintCell(canvas.view(), state.Zoom, cx, cy, index);
    canvas.viewChanged();
    state.ViewDirty = true;
}

// A refresh that shows picture index (as navigation does).
void show(EditorState &state, CanvasView &canvas, int index)
{
    state.CurrentPicture = index;
    state.ReloadView = true;
    canvas.UpdateView(false);
}

// Writes pending view edits into their picture, as saving does.
QStringList committed(EditorState &state, CanvasView &canvas, int index)
{
    canvas.CommitView(-1);
    return pictureGrid(state, index);
}

QList<QStringList> pictures(int count)
{
    QList<QStringList> list;
    for (int i = 0; i < count; ++i)
        list << QStringList{QString(4, gridChar(i + 1)), QString(4, gridChar(i + 1))};
    return list;
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void elevenStrokesTenUndos();
    void undoAllClearsModified();
    void pushClearsOffsetRun();
    void restoreAtAnotherZoom();
    void restoreAcrossPictureStep();
    void restoreCommitsPendingEditsOfShownPicture();
    void restoreFields_data();
    void restoreFields();
    void indexAdjustment_data();
    void indexAdjustment();
    void undoFollowsMovedPicture_data();
    void undoFollowsMovedPicture();
    void undoAfterDeletingItsPicture();
};

void TestUndo::elevenStrokesTenUndos()
{
    EditorState state;
    collection(state, {Blank});
    CanvasView canvas(state);
    UndoHistory history;
    canvas.UpdateView(false);

    QList<QStringList> after; // the view after each stroke
    for (int k = 0; k < 11; ++k) {
        stroke(state, history, canvas, k % 4, k / 4, 1 + k % 4);
        after << viewGrid(canvas.view(), 1);
    }
    QCOMPARE(state.UndoTop, 9);
    QVERIFY(state.HistoryOverflowed);
    QVERIFY(state.Modified);

    for (int k = 0; k < 10; ++k) {
        QVERIFY(history.RestoreUndo(state, canvas));
        // Undo number k + 1 brings back the state after stroke 10 - k.
        QCOMPARE(viewGrid(canvas.view(), 1), after[9 - k]);
    }
    QCOMPARE(state.UndoTop, -1);
    QVERIFY(!history.RestoreUndo(state, canvas));
    QCOMPARE(viewGrid(canvas.view(), 1), after[0]);
    // The oldest entry was dropped: the document stays modified.
    QVERIFY(state.Modified);
    QCOMPARE(committed(state, canvas, 0), after[0]);
}

void TestUndo::undoAllClearsModified()
{
    EditorState state;
    collection(state, {Blank});
    CanvasView canvas(state);
    UndoHistory history;
    canvas.UpdateView(false);

    stroke(state, history, canvas, 1, 1, 3);
    QVERIFY(state.Modified);
    QCOMPARE(state.UndoTop, 0);
    QCOMPARE(history.slot(0).PictureIndex, 0);

    QVERIFY(history.RestoreUndo(state, canvas));
    QCOMPARE(state.UndoTop, -1);
    QVERIFY(!state.Modified);
    QVERIFY(state.ViewDirty); // the restored pixels still have to reach the picture
    QCOMPARE(viewGrid(canvas.view(), 1), Blank);
    QCOMPARE(committed(state, canvas, 0), Blank);
}

void TestUndo::pushClearsOffsetRun()
{
    EditorState state;
    collection(state, {Blank});
    CanvasView canvas(state);
    UndoHistory history;
    canvas.UpdateView(false);

    state.OffsetRunRecorded = true;
    history.PushUndo(state, canvas);
    QVERIFY(!state.OffsetRunRecorded);
    state.OffsetRunRecorded = true;
    history.RestoreUndo(state, canvas);
    QVERIFY(!state.OffsetRunRecorded);

    // Without a document nothing is recorded.
    state.CurrentPicture = -1;
    state.Modified = false;
    history.PushUndo(state, canvas);
    QCOMPARE(state.UndoTop, -1);
    QVERIFY(!state.Modified);
}

void TestUndo::restoreAtAnotherZoom()
{
    EditorState state;
    collection(state, {Blank});
    CanvasView canvas(state);
    UndoHistory history;
    canvas.UpdateView(false);

    stroke(state, history, canvas, 0, 0, 2);
    canvas.ChangeZoom(1);
    canvas.ChangeZoom(1);
    QCOMPARE(state.Zoom, 4);

    QVERIFY(history.RestoreUndo(state, canvas));
    QCOMPARE(history.slot(0).Snapshot.size(), QSize(4, 3));
    QCOMPARE(canvas.view().size(), QSize(16, 12));
    QCOMPARE(viewGrid(canvas.view(), 4), Blank);
    QCOMPARE(committed(state, canvas, 0), Blank);
    QCOMPARE(state.Zoom, 4);
}

void TestUndo::restoreAcrossPictureStep()
{
    EditorState state;
    collection(state, pictures(4));
    CanvasView canvas(state);
    UndoHistory history;
    show(state, canvas, 2);
    const QStringList before2 = pictureGrid(state, 2);
    const QStringList before3 = pictureGrid(state, 3);

    stroke(state, history, canvas, 0, 0, 6);
    show(state, canvas, 3);
    QCOMPARE(pictureGrid(state, 2), QStringList({"6333", "3333"}));

    QVERIFY(history.RestoreUndo(state, canvas));
    QCOMPARE(state.CurrentPicture, 2);
    QCOMPARE(state.ShownPicture, 2);
    QVERIFY(state.ViewDirty);
    QCOMPARE(viewGrid(canvas.view(), 1), before2);
    // The next reload writes the restored pixels into picture 2.
    state.ReloadView = true;
    canvas.UpdateView(false);
    QCOMPARE(pictureGrid(state, 2), before2);
    QCOMPARE(pictureGrid(state, 3), before3);
}

void TestUndo::restoreCommitsPendingEditsOfShownPicture()
{
    EditorState state;
    collection(state, pictures(2));
    CanvasView canvas(state);
    UndoHistory history;
    canvas.UpdateView(false);

    stroke(state, history, canvas, 3, 1, 6);
    show(state, canvas, 1);
    // Edits on picture 1 that no entry covers (a press without a tool marks
    // the view dirty without recording).
    paintCell(canvas.view(), 1, 0, 0, 5);
    state.ViewDirty = true;

    QVERIFY(history.RestoreUndo(state, canvas));
    QCOMPARE(pictureGrid(state, 1), QStringList({"5222", "2222"}));
    QCOMPARE(state.CurrentPicture, 0);
    QCOMPARE(committed(state, canvas, 0), pictures(1).first());
}

void TestUndo::restoreFields_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("offsets") << "offsets";
    QTest::newRow("palette colour") << "palette";
    QTest::newRow("key frame") << "keyframe";
}

void TestUndo::restoreFields()
{
    QFETCH(QString, change);

    EditorState state;
    collection(state, pictures(2));
    state.Document.Header.TypeCode = Animation;
    CanvasView canvas(state);
    UndoHistory history;
    show(state, canvas, 1);
    StiPicture &picture = state.Document.picture(1);
    picture.OffsetX = -7;
    picture.OffsetY = 12;

    // The window records before it changes anything.
    history.PushUndo(state, canvas);
    if (change == "offsets") {
        picture.OffsetX = 300;
        picture.OffsetY = -300;
        state.OffsetRunRecorded = true;
    } else if (change == "palette") {
        state.Document.PaletteEntry(5, int(colourValue(1, 2, 3)));
    } else {
        picture.KeyFrame = true;
    }

    QVERIFY(history.RestoreUndo(state, canvas));
    QCOMPARE(int(state.Document.picture(1).OffsetX), -7);
    QCOMPARE(int(state.Document.picture(1).OffsetY), 12);
    QCOMPARE(ColourValue(state.Document.PaletteEntry(5)), paletteColour(5));
    QVERIFY(!state.Document.picture(1).KeyFrame);
    QVERIFY(!state.OffsetRunRecorded);
    QVERIFY(!state.Modified);
    QCOMPARE(committed(state, canvas, 1), pictures(2).last());
}

void TestUndo::indexAdjustment_data()
{
    QTest::addColumn<QList<int>>("entries"); // picture of each entry, oldest first
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("overflowed");

    const QList<int> entries{0, 2, 3, 2};
    QTest::newRow("insert before some") << entries << true << 2 << QList<int>{0, 3, 4, 3} << false;
    QTest::newRow("insert at front") << entries << true << 0 << QList<int>{1, 3, 4, 3} << false;
    QTest::newRow("append") << entries << true << 5 << entries << false;
    QTest::newRow("remove picture without entries")
        << entries << false << 1 << QList<int>{0, 1, 2, 1} << false;
    QTest::newRow("remove drops its entries") << entries << false << 2 << QList<int>{0, 2} << true;
    QTest::newRow("remove first") << entries << false << 0 << QList<int>{1, 2, 1} << true;
    QTest::newRow("remove only entry's picture")
        << QList<int>{4} << false << 4 << QList<int>{} << true;
}

void TestUndo::indexAdjustment()
{
    QFETCH(QList<int>, entries);
    QFETCH(bool, insert);
    QFETCH(int, index);
    QFETCH(QList<int>, expected);
    QFETCH(bool, overflowed);

    EditorState state;
    collection(state, pictures(6));
    UndoHistory history;
    QList<QImage> snapshots;
    for (int i = 0; i < entries.size(); ++i) {
        state.CurrentPicture = entries[i];
        QImage view(1, 1, QImage::Format_RGB32);
        view.fill(qRgb(i, i, i));
        history.PushUndo(state, view, false);
    }

    if (insert)
        history.pictureInserted(state, index);
    else
        history.pictureRemoved(state, index);

    QCOMPARE(state.UndoTop, int(expected.size()) - 1);
    QCOMPARE(state.HistoryOverflowed, overflowed);
    int kept = 0;
    for (int i = 0; i < entries.size(); ++i) {
        if (!insert && entries[i] == index)
            continue;
        // The surviving entries keep their order and their own snapshots.
        QCOMPARE(history.slot(kept).PictureIndex, expected[kept]);
        QCOMPARE(history.slot(kept).Snapshot.pixel(0, 0), qRgb(i, i, i));
        ++kept;
    }
    QCOMPARE(kept, int(expected.size()));
}

void TestUndo::undoFollowsMovedPicture_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("changedAt");
    QTest::addColumn<int>("strokeOn");
    QTest::addColumn<int>("restoredInto");

    QTest::newRow("insert before") << true << 0 << 1 << 2;
    QTest::newRow("insert after") << true << 2 << 1 << 1;
    QTest::newRow("remove before") << false << 1 << 3 << 2;
    QTest::newRow("remove after") << false << 2 << 1 << 1;
}

void TestUndo::undoFollowsMovedPicture()
{
    QFETCH(bool, insert);
    QFETCH(int, changedAt);
    QFETCH(int, strokeOn);
    QFETCH(int, restoredInto);

    EditorState state;
    collection(state, pictures(4));
    CanvasView canvas(state);
    UndoHistory history;
    show(state, canvas, strokeOn);
    const QStringList original = pictureGrid(state, strokeOn);
    stroke(state, history, canvas, 0, 0, 6);
    show(state, canvas, strokeOn); // commits the stroke

    // The list changes as the frame commands change it.
    if (insert) {
        StiPicture blank(&state.Document.Header, indexedPicture(state.Document, {"0000", "0000"}));
        state.Document.insert(changedAt, blank);
        history.pictureInserted(state, changedAt);
    } else {
        state.Document.remove(changedAt);
        history.pictureRemoved(state, changedAt);
    }
    show(state, canvas, 0);
    QList<QStringList> before;
    for (int i = 0; i < state.Document.count(); ++i)
        before << pictureGrid(state, i);

    QVERIFY(history.RestoreUndo(state, canvas));
    QCOMPARE(state.CurrentPicture, restoredInto);
    canvas.CommitView(-1);
    for (int i = 0; i < state.Document.count(); ++i)
        QCOMPARE(pictureGrid(state, i), i == restoredInto ? original : before[i]);
}

void TestUndo::undoAfterDeletingItsPicture()
{
    EditorState state;
    collection(state, pictures(3));
    CanvasView canvas(state);
    UndoHistory history;
    show(state, canvas, 0);
    stroke(state, history, canvas, 0, 0, 6);
    show(state, canvas, 2);
    stroke(state, history, canvas, 0, 0, 6);
    show(state, canvas, 2);

    state.Document.remove(2);
    history.pictureRemoved(state, 2);
    show(state, canvas, 1);
    QCOMPARE(state.UndoTop, 0);

    // The remaining entry still restores picture 0; nothing reaches outside.
    QVERIFY(history.RestoreUndo(state, canvas));
    QCOMPARE(state.CurrentPicture, 0);
    QCOMPARE(committed(state, canvas, 0), pictures(1).first());
    QCOMPARE(pictureGrid(state, 1), pictures(2).last());
    QVERIFY(!history.RestoreUndo(state, canvas));
    // A recorded change went with the picture: the document stays modified.
    QVERIFY(state.Modified);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
