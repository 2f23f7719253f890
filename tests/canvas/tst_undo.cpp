// The undo history: recording, restoring, the modified state, rotation of
// the ten slots, and entries that stay with their picture when the list
// changes.

#include "canvas/editor.h"
#include "viewfixture.h"

#include <QTest>

using namespace viewfixture;

namespace {

const QStringList Blank = {"5555", "5555", "5555"};

// What a tool press does around its drawing: record, paint, mark dirty.
void stroke(Editor &editor, int cx, int cy, int index)
{
    editor.PushUndo();
    paintCell(editor.view(), editor.State.Zoom, cx, cy, index);
    editor.viewChanged();
    editor.State.ViewDirty = true;
}

// Navigation to picture index and the refresh that shows it.
void show(Editor &editor, int index)
{
    editor.goToPicture(index);
    editor.UpdateView(false);
}

// Writes pending view edits into their picture, as saving does.
QStringList committed(Editor &editor, int index)
{
    editor.save(nullptr);
    return pictureGrid(editor.State, index);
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
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Blank});
    editor.UpdateView(false);

    QList<QStringList> after; // the view after each stroke
    for (int k = 0; k < 11; ++k) {
        stroke(editor, k % 4, k / 4, 1 + k % 4);
        after << viewGrid(editor.view(), 1);
    }
    QCOMPARE(editor.History.UndoTop(), 9);
    QVERIFY(editor.History.HistoryOverflowed());
    QVERIFY(state.Modified);

    for (int k = 0; k < 10; ++k) {
        QVERIFY(editor.undo());
        // Undo number k + 1 brings back the state after stroke 10 - k.
        QCOMPARE(viewGrid(editor.view(), 1), after[9 - k]);
    }
    QCOMPARE(editor.History.UndoTop(), -1);
    QVERIFY(!editor.undo());
    QCOMPARE(viewGrid(editor.view(), 1), after[0]);
    // The oldest entry was dropped: the document stays modified.
    QVERIFY(state.Modified);
    QCOMPARE(committed(editor, 0), after[0]);
}

void TestUndo::undoAllClearsModified()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Blank});
    editor.UpdateView(false);

    stroke(editor, 1, 1, 3);
    QVERIFY(state.Modified);
    QCOMPARE(editor.History.UndoTop(), 0);
    QCOMPARE(editor.History.slot(0).PictureIndex, 0);

    QVERIFY(editor.undo());
    QCOMPARE(editor.History.UndoTop(), -1);
    QVERIFY(!state.Modified);
    QVERIFY(state.ViewDirty); // the restored pixels still have to reach the picture
    QCOMPARE(viewGrid(editor.view(), 1), Blank);
    QCOMPARE(committed(editor, 0), Blank);
}

void TestUndo::pushClearsOffsetRun()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Blank});
    editor.UpdateView(false);

    state.OffsetRunRecorded = true;
    editor.PushUndo();
    QVERIFY(!state.OffsetRunRecorded);
    state.OffsetRunRecorded = true;
    editor.undo();
    QVERIFY(!state.OffsetRunRecorded);

    // Without a document nothing is recorded.
    state.CurrentPicture = -1;
    state.Modified = false;
    editor.PushUndo();
    QCOMPARE(editor.History.UndoTop(), -1);
    QVERIFY(!state.Modified);
}

void TestUndo::restoreAtAnotherZoom()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Blank});
    editor.UpdateView(false);

    stroke(editor, 0, 0, 2);
    editor.ChangeZoom(1);
    editor.ChangeZoom(1);
    QCOMPARE(state.Zoom, 4);

    QVERIFY(editor.undo());
    QCOMPARE(editor.History.slot(0).Snapshot.size(), QSize(4, 3));
    QCOMPARE(editor.view().size(), QSize(16, 12));
    QCOMPARE(viewGrid(editor.view(), 4), Blank);
    QCOMPARE(committed(editor, 0), Blank);
    QCOMPARE(state.Zoom, 4);
}

void TestUndo::restoreAcrossPictureStep()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(4));
    show(editor, 2);
    const QStringList before2 = pictureGrid(state, 2);
    const QStringList before3 = pictureGrid(state, 3);

    stroke(editor, 0, 0, 6);
    show(editor, 3);
    QCOMPARE(pictureGrid(state, 2), QStringList({"6333", "3333"}));

    QVERIFY(editor.undo());
    QCOMPARE(state.CurrentPicture, 2);
    QCOMPARE(state.ShownPicture, 2);
    QVERIFY(state.ViewDirty);
    QCOMPARE(viewGrid(editor.view(), 1), before2);
    // The next reload writes the restored pixels into picture 2.
    state.ReloadView = true;
    editor.UpdateView(false);
    QCOMPARE(pictureGrid(state, 2), before2);
    QCOMPARE(pictureGrid(state, 3), before3);
}

void TestUndo::restoreCommitsPendingEditsOfShownPicture()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(2));
    editor.UpdateView(false);

    stroke(editor, 3, 1, 6);
    show(editor, 1);
    // Edits on picture 1 that no entry covers (a press without a tool marks
    // the view dirty without recording).
    paintCell(editor.view(), 1, 0, 0, 5);
    state.ViewDirty = true;

    QVERIFY(editor.undo());
    QCOMPARE(pictureGrid(state, 1), QStringList({"5222", "2222"}));
    QCOMPARE(state.CurrentPicture, 0);
    QCOMPARE(committed(editor, 0), pictures(1).first());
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

    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(2));
    state.Document.Header.TypeCode = Animation;
    show(editor, 1);
    StiPicture &picture = state.Document.picture(1);
    picture.OffsetX = -7;
    picture.OffsetY = 12;

    // The window records before it changes anything.
    editor.PushUndo();
    if (change == "offsets") {
        picture.OffsetX = 300;
        picture.OffsetY = -300;
        state.OffsetRunRecorded = true;
    } else if (change == "palette") {
        state.Document.PaletteEntry(5, int(colourValue(1, 2, 3)));
    } else {
        picture.KeyFrame = true;
    }

    QVERIFY(editor.undo());
    QCOMPARE(int(state.Document.picture(1).OffsetX), -7);
    QCOMPARE(int(state.Document.picture(1).OffsetY), 12);
    QCOMPARE(ColourValue(state.Document.PaletteEntry(5)), paletteColour(5));
    QVERIFY(!state.Document.picture(1).KeyFrame);
    QVERIFY(!state.OffsetRunRecorded);
    QVERIFY(!state.Modified);
    QCOMPARE(committed(editor, 1), pictures(2).last());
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
        QImage view(1, 1, QImage::Format_RGB32);
        view.fill(qRgb(i, i, i));
        QVERIFY(history.PushUndo(state.Document, entries[i], 1, view, false));
    }

    if (insert)
        history.pictureInserted(index);
    else
        history.pictureRemoved(index);

    QCOMPARE(history.UndoTop(), int(expected.size()) - 1);
    QCOMPARE(history.HistoryOverflowed(), overflowed);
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

    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(4));
    show(editor, strokeOn);
    const QStringList original = pictureGrid(state, strokeOn);
    stroke(editor, 0, 0, 6);
    show(editor, strokeOn); // commits the stroke

    // The list changes at changedAt: a blank picture before it, or it goes.
    show(editor, changedAt);
    if (insert)
        QVERIFY(editor.insertPicture(false));
    else
        QVERIFY(editor.deletePicture());
    if (insert)
        QCOMPARE(pictureGrid(state, changedAt), QStringList({"0000", "0000"}));
    show(editor, 0);
    QList<QStringList> before;
    for (int i = 0; i < state.Document.count(); ++i)
        before << pictureGrid(state, i);

    QVERIFY(editor.undo());
    QCOMPARE(state.CurrentPicture, restoredInto);
    editor.CommitView(-1);
    for (int i = 0; i < state.Document.count(); ++i)
        QCOMPARE(pictureGrid(state, i), i == restoredInto ? original : before[i]);
}

void TestUndo::undoAfterDeletingItsPicture()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(3));
    show(editor, 0);
    stroke(editor, 0, 0, 6);
    show(editor, 2);
    stroke(editor, 0, 0, 6);
    show(editor, 2);

    QVERIFY(editor.deletePicture());
    show(editor, 1);
    QCOMPARE(editor.History.UndoTop(), 0);

    // The remaining entry still restores picture 0; nothing reaches outside.
    QVERIFY(editor.undo());
    QCOMPARE(state.CurrentPicture, 0);
    QCOMPARE(committed(editor, 0), pictures(1).first());
    QCOMPARE(pictureGrid(state, 1), pictures(2).last());
    QVERIFY(!editor.undo());
    // A recorded change went with the picture: the document stays modified.
    QVERIFY(state.Modified);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
