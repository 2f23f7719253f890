// The undo history: recording, restoring and redoing, the modified state,
// the depth, entries at picture resolution, undoable insertion and deletion,
// and entries that stay with their picture when the list changes.

#include "canvas/editor.h"
#include "viewfixture.h"

#include <QTest>

using namespace viewfixture;

namespace {

// A 4 x 3 picture in one grid character, small enough to compare cell by cell.
const QStringList Blank = {"5555", "5555", "5555"};

// What a tool press does around its drawing: record, paint, mark dirty.
void stroke(Editor &editor, int cx, int cy, int index)
{
    // Recording comes first so the entry holds the pixels before this cell is painted.
    editor.PushUndo();
    paintCell(editor.view(), editor.State.Zoom, cx, cy, index);
    editor.viewChanged();
    editor.State.ViewDirty = true;
}

// Navigation to picture index and the refresh that shows it.
void show(Editor &editor, int index)
{
    // Navigating alone does not repaint; UpdateView brings the view in line with the new picture.
    editor.goToPicture(index);
    editor.UpdateView(false);
}

// Writes pending view edits into their picture, as saving does.
QStringList committed(Editor &editor, int index)
{
    // -1 is passed for the picture argument; the grid read afterwards is the picture's stored
    // pixels, not the view.
    editor.CommitView(-1);
    return pictureGrid(editor.State, index);
}

// Picture i is 4 x 2 and filled with charOf(i + 1), so pictures(2) gives rows "1111" and "2222".
QList<QStringList> pictures(int count)
{
    QList<QStringList> list;
    for (int i = 0; i < count; ++i)
        list << QStringList{QString(4, PixelGrid::charOf(i + 1)),
                            QString(4, PixelGrid::charOf(i + 1))};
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
    void listChangesUndoWhole_data();
    void listChangesUndoWhole();
    void redoChains_data();
    void redoChains();
    void modifiedFollowsSavedState_data();
    void modifiedFollowsSavedState();
    void depth_data();
    void depth();
    void entrySizeIsTheSameAtEveryZoom();
};

void TestUndo::elevenStrokesTenUndos()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Blank});
    editor.UpdateView(false);

    QList<QStringList> after; // the view after each stroke
    // Stroke k paints cell (k % 4, k / 4) in colour 1 + k % 4, so stroke 10 lands on (2, 2);
    // after[k] is the view after stroke k.
    for (int k = 0; k < 11; ++k) {
        stroke(editor, k % 4, k / 4, 1 + k % 4);
        after << viewGrid(editor.view(), 1);
    }
    // Eleven pushes into a ten-entry history keep ten entries, top index 9, and set the overflow
    // flag.
    QCOMPARE(editor.History.UndoTop(), 9);
    QVERIFY(editor.History.HistoryOverflowed());
    QVERIFY(state.Modified);

    // The entry pushed before stroke k holds after[k - 1], so undo k + 1 (0-based k) gives after[9
    // - k], ending at after[0].
    for (int k = 0; k < 10; ++k) {
        QVERIFY(editor.undo());
        // Undo number k + 1 brings back the state after stroke 10 - k.
        QCOMPARE(viewGrid(editor.view(), 1), after[9 - k]);
    }
    // The entry from before the first stroke was dropped, so the blank picture cannot be reached.
    QCOMPARE(editor.History.UndoTop(), -1);
    QVERIFY(!editor.undo());
    QCOMPARE(viewGrid(editor.view(), 1), after[0]);
    // The oldest entry was dropped: the document stays modified.
    QVERIFY(state.Modified);
    // Undone pixels are still only in the view; committing writes after[0] into picture 0.
    QCOMPARE(committed(editor, 0), after[0]);
}

// Undoing the only entry, made on a clean document, returns to the unmodified state.
void TestUndo::undoAllClearsModified()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Blank});
    editor.UpdateView(false);

    stroke(editor, 1, 1, 3);
    QVERIFY(state.Modified);
    QCOMPARE(editor.History.UndoTop(), 0);
    // The entry's PictureId maps back to picture 0, the picture it was made on.
    QCOMPARE(editor.History.pictureIndex(editor.History.slot(0).PictureId), 0);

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

    // PushUndo clears OffsetRunRecorded, and undo clears it too.
    state.OffsetRunRecorded = true;
    editor.PushUndo();
    QVERIFY(!state.OffsetRunRecorded);
    state.OffsetRunRecorded = true;
    editor.undo();
    QVERIFY(!state.OffsetRunRecorded);

    // Without a document nothing is recorded.
    state.CurrentPicture = -1;
    // Without a document PushUndo records no entry and leaves Modified false.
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
    // Two zoom steps reach zoom 4 after the entry was recorded.
    editor.ChangeZoom(1);
    editor.ChangeZoom(1);
    QCOMPARE(state.Zoom, 4);

    // The snapshot is at picture resolution, 4 x 3, not at the view's size.
    QCOMPARE(editor.History.slot(0).Snapshot.size(), QSize(4, 3));
    QVERIFY(editor.undo());
    // Restoring redraws at the current zoom: 4 x 3 picture cells become a 16 x 12 view, and the
    // zoom is left at 4.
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

    // Stroke on picture 2 at cell (0, 0) in colour 6; showing picture 3 commits it, so picture 2
    // begins "6333".
    stroke(editor, 0, 0, 6);
    show(editor, 3);
    QCOMPARE(pictureGrid(state, 2), QStringList({"6333", "3333"}));

    // Undo returns to picture 2 and shows the restored pixels, but until the next reload picture
    // 2's stored data still holds the stroke.
    QVERIFY(editor.undo());
    QCOMPARE(state.CurrentPicture, 2);
    QCOMPARE(state.ShownPicture, 2);
    QVERIFY(state.ViewDirty);
    QCOMPARE(viewGrid(editor.view(), 1), before2);
    // The next reload writes the restored pixels into picture 2.
    state.ReloadView = true;
    // With ReloadView set, UpdateView writes the dirty view into picture 2; picture 3 stays as it
    // was.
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

    // The stroke on picture 0 is committed when picture 1 is shown.
    stroke(editor, 3, 1, 6);
    show(editor, 1);
    // Edits on picture 1 that no entry covers (a press without a tool marks
    // the view dirty without recording).
    paintCell(editor.view(), 1, 0, 0, 5);
    // Picture 1's cell (0, 0) is painted and marked dirty without any undo entry.
    state.ViewDirty = true;

    // Undo first commits picture 1's pending edit, so "5222" is kept, then switches to picture 0
    // and restores it.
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
    // Only one of the three fields changes per row, yet every check below covers all three, so
    // undo must not disturb the other fields either.
    if (change == "offsets") {
        picture.OffsetX = 300;
        picture.OffsetY = -300;
        state.OffsetRunRecorded = true;
    } else if (change == "palette") {
        state.Document.PaletteEntry(5, int(colourValue(1, 2, 3)));
    } else {
        picture.KeyFrame = true;
    }

    // Undo brings back offsets -7 and 12, palette entry 5, an unset key frame, a cleared offset
    // run and the unmodified state, with picture 1's pixels untouched.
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
    QTest::addColumn<QList<int>>("expected"); // -1: the picture is out of the list

    // The picture of each entry, oldest first: two entries share picture 2.
    const QList<int> entries{0, 2, 3, 2};
    // Inserting at 2 shifts every picture at 2 or later up by one, so 2 becomes 3 and 3 becomes 4.
    QTest::newRow("insert before some") << entries << true << 2 << QList<int>{0, 3, 4, 3};
    QTest::newRow("insert at front") << entries << true << 0 << QList<int>{1, 3, 4, 3};
    // Inserting at 6 is past every entry's picture, so none move.
    QTest::newRow("append") << entries << true << 6 << entries;
    QTest::newRow("remove picture without entries")
        << entries << false << 1 << QList<int>{0, 1, 2, 1};
    // Entries of the removed picture map to -1 and picture 3 moves down to 2.
    QTest::newRow("remove one with entries") << entries << false << 2 << QList<int>{0, -1, 2, -1};
    QTest::newRow("remove first") << entries << false << 0 << QList<int>{-1, 1, 2, 1};
}

// The entries name their picture, wherever the list moves it.
void TestUndo::indexAdjustment()
{
    QFETCH(QList<int>, entries);
    QFETCH(bool, insert);
    QFETCH(int, index);
    QFETCH(QList<int>, expected);

    UndoHistory history;
    // The history is reset before any entry is recorded.
    history.Reset(6, true);
    for (int picture : entries) {
        UndoEntry entry;
        // Entries store a picture id rather than an index; pictureIndex maps the id back to the
        // picture's current place.
        entry.PictureId = history.pictureId(picture);
        history.record(std::move(entry));
    }
    if (insert)
        history.pictureInserted(index);
    else
        history.pictureRemoved(index);

    // No entry is dropped by the list change, even those whose picture was removed.
    QCOMPARE(history.UndoTop(), int(entries.size()) - 1);
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(history.pictureIndex(history.slot(i).PictureId), expected[i]);
}

void TestUndo::undoFollowsMovedPicture_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("changedAt");
    QTest::addColumn<int>("strokeOn");
    QTest::addColumn<int>("restoredInto");

    // Inserting before picture 1 moves it to 2; inserting at 2 leaves it at 1.
    QTest::newRow("insert before") << true << 0 << 1 << 2;
    QTest::newRow("insert after") << true << 2 << 1 << 1;
    // Removing picture 1 moves picture 3 down to 2; removing picture 2 leaves picture 1 in place.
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
    // The stroke paints cell (0, 0) in colour 6, the mark checked at the end.
    stroke(editor, 0, 0, 6);
    show(editor, strokeOn); // commits the stroke

    // The list changes at changedAt: a blank picture before it, or it goes.
    show(editor, changedAt);
    if (insert)
        QVERIFY(editor.insertPicture(false));
    else
        QVERIFY(editor.deletePicture());
    // An inserted picture is blank, its rows "0000".
    if (insert)
        QCOMPARE(pictureGrid(state, changedAt), QStringList({"0000", "0000"}));
    // Moving to picture 0 commits any pending edit, so each picture's stored grid is the state to
    // come back to after redo.
    show(editor, 0);
    QList<QStringList> before;
    for (int i = 0; i < state.Document.count(); ++i)
        before << pictureGrid(state, i);

    // The list change is undone first, then the stroke, on its picture.
    QVERIFY(editor.undo());
    // Undoing the list change gives back four pictures before the stroke itself is undone.
    QCOMPARE(state.Document.count(), 4);
    QVERIFY(editor.undo());
    QCOMPARE(state.CurrentPicture, strokeOn);
    editor.CommitView(-1);
    QCOMPARE(pictureGrid(state, strokeOn), original);

    // Both come again: the stroke where its picture went.
    QVERIFY(editor.redo());
    QVERIFY(editor.redo());
    // Redoing both gives back the changed list, five pictures after an insertion and three after a
    // removal.
    QCOMPARE(state.Document.count(), insert ? 5 : 3);
    editor.UpdateView(false);
    editor.CommitView(-1);
    for (int i = 0; i < state.Document.count(); ++i)
        QCOMPARE(pictureGrid(state, i), before[i]);
    // The stroked picture stands where the list change moved it.
    QCOMPARE(pictureGrid(state, restoredInto).first().at(0), QChar('6'));
}

void TestUndo::listChangesUndoWhole_data()
{
    QTest::addColumn<QString>("change"); // "delete", "before", "after"
    QTest::addColumn<int>("current");
    QTest::newRow("delete the first") << "delete" << 0;
    QTest::newRow("delete in the middle") << "delete" << 1;
    QTest::newRow("delete the last") << "delete" << 2;
    QTest::newRow("insert before") << "before" << 1;
    QTest::newRow("insert after") << "after" << 2;
}

// Undo brings a deleted picture back whole (pixels, pending edits, offsets,
// key frame, record bytes) and takes an inserted one out; redo repeats the
// change; the entries of the other pictures still find theirs.
void TestUndo::listChangesUndoWhole()
{
    // current is the picture shown when the list changes; other is another picture with an entry
    // of its own.
    QFETCH(QString, change);
    QFETCH(int, current);

    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(3));
    // Each picture gets its own offsets, key frame flag and animation record bytes, so a restored
    // picture that comes back wrong or misplaced shows.
    for (int i = 0; i < 3; ++i) {
        StiPicture &picture = state.Document.picture(i);
        picture.OffsetX = std::int16_t(10 + i);
        picture.OffsetY = std::int16_t(-20 - i);
        picture.KeyFrame = i == 1;
        picture.HasAnimationRecord = true;
        picture.AnimationRecord.fill(std::uint8_t(40 + i));
    }
    // An entry of another picture, and a pending edit of the current one.
    const int other = current == 0 ? 1 : 0;
    show(editor, other);
    stroke(editor, 1, 0, 5);
    show(editor, current);
    stroke(editor, 0, 1, 6);
    // The view of the current picture with its stroke still pending, not yet committed.
    const QStringList edited = viewGrid(editor.view(), 1);
    const int count = state.Document.count();

    if (change == "delete")
        QVERIFY(editor.deletePicture());
    else
        QVERIFY(editor.insertPicture(change == "after"));
    editor.UpdateView(false);
    QCOMPARE(state.Document.count(), change == "delete" ? count - 1 : count + 1);
    // At least the two strokes and the list change are on the history.
    QVERIFY(editor.History.UndoTop() >= 2);

    QVERIFY(editor.undo());
    editor.UpdateView(false);
    QCOMPARE(state.Document.count(), count);
    for (int i = 0; i < count; ++i) {
        const StiPicture &picture = state.Document.picture(i);
        QCOMPARE(int(picture.OffsetX), 10 + i);
        QCOMPARE(int(picture.OffsetY), -20 - i);
        QCOMPARE(picture.KeyFrame, i == 1);
        QVERIFY(picture.HasAnimationRecord);
        // Byte 15 of each animation record still holds that picture's fill value, 40 + i.
        QCOMPARE(int(picture.AnimationRecord[15]), 40 + i);
    }
    editor.CommitView(-1);
    // The pending stroke of the current picture survives the change and its undo.
    QCOMPARE(pictureGrid(state, current), edited);

    // Redo repeats the list change; one more undo takes it back again before the strokes are
    // undone.
    QVERIFY(editor.redo());
    editor.UpdateView(false);
    QCOMPARE(state.Document.count(), change == "delete" ? count - 1 : count + 1);
    QVERIFY(editor.undo());
    editor.UpdateView(false);
    // The current picture's stroke, then the other picture's.
    QVERIFY(editor.undo());
    QCOMPARE(state.CurrentPicture, current);
    // pictures(current + 1).last() is picture current's original grid, so undoing its stroke
    // restores it exactly.
    QCOMPARE(committed(editor, current), pictures(current + 1).last());
    QVERIFY(editor.undo());
    QCOMPARE(state.CurrentPicture, other);
    QCOMPARE(committed(editor, other), pictures(other + 1).last());
    QVERIFY(!state.Modified);
}

void TestUndo::redoChains_data()
{
    // Steps: "s<n>" strokes a cell of colour n on the shown picture, "u"
    // undoes, "r" redoes, "z<n>" changes the zoom to n, "p<n>" shows
    // picture n. expected: the first row of picture 0 and 1 afterwards.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("redoLeft");

    // A stroke of colour 6 at column 0 of picture 0, undone and redone, gives "6111".
    QTest::newRow("undo then redo")
        << QStringList{"s6", "u", "r"} << QStringList{"6111", "2222"} << false;
    QTest::newRow("two undone, one redone")
        << QStringList{"s6", "s5", "u", "u", "r"} << QStringList{"6111", "2222"} << true;
    // The undo does not reset the column, so the new stroke lands at column 1 and gives "1511"; it
    // also drops the redo.
    QTest::newRow("a new stroke clears redo")
        << QStringList{"s6", "u", "s5"} << QStringList{"1511", "2222"} << false;
    QTest::newRow("redo at another zoom")
        << QStringList{"s6", "z4", "u", "z2", "r"} << QStringList{"6111", "2222"} << false;
    // Strokes on two pictures, both undone, come back on their own pictures after redo from
    // picture 0.
    QTest::newRow("across a picture step")
        << QStringList{"s6", "p1", "s5", "u", "u", "p0", "r", "r"} << QStringList{"6111", "5222"}
        << false;
    QTest::newRow("undo after redo")
        << QStringList{"s6", "u", "r", "u"} << QStringList{"1111", "2222"} << true;
}

void TestUndo::redoChains()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(bool, redoLeft);

    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(2));
    editor.UpdateView(false);
    int column = 0;
    for (const QString &step : steps) {
        // For "u" and "r" there is no number, so n is 0 and unused.
        const int n = step.mid(1).toInt();
        if (step[0] == 's') {
            // The column advances with each stroke and wraps at 4, so each stroke on a picture
            // hits a new cell.
            stroke(editor, column++ % 4, 0, n);
        } else if (step == "u") {
            QVERIFY(editor.undo());
        } else if (step == "r") {
            QVERIFY(editor.redo());
        } else if (step[0] == 'z') {
            editor.setZoom(n);
        } else {
            show(editor, n);
            // Showing another picture restarts the column at 0.
            column = 0;
        }
        editor.UpdateView(false);
    }
    editor.CommitView(-1);
    QCOMPARE(pictureGrid(state, 0).first(), expected[0]);
    QCOMPARE(pictureGrid(state, 1).first(), expected[1]);
    QCOMPARE(editor.History.redoAvailable(), redoLeft);
    // Redo returns a default EditorChanges exactly when there was nothing left to redo.
    QCOMPARE(editor.redo() != EditorChanges(), redoLeft);
}

void TestUndo::modifiedFollowsSavedState_data()
{
    // Steps: "s" strokes, "u" undoes, "r" redoes, "save" marks the document
    // saved, "swap" exchanges two palette entries (a change without entry).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("modified");

    // Undoing every entry returns to the opened document, so it is no longer modified.
    QTest::newRow("all undone") << QStringList{"s", "s", "u", "u"} << false;
    QTest::newRow("redone again") << QStringList{"s", "u", "r"} << true;
    // The save happened after the first stroke, so undoing past it leaves the document modified
    // again.
    QTest::newRow("saved midway, all undone") << QStringList{"s", "save", "s", "u", "u"} << true;
    QTest::newRow("saved midway, back at the save") << QStringList{"s", "save", "s", "u"} << false;
    QTest::newRow("saved, undone, redone to the save")
        << QStringList{"s", "save", "u", "r"} << false;
    // The swap changed the document after the save without an entry, so undo only reaches the
    // point after the swap and the document stays modified.
    QTest::newRow("a change without entry after the save")
        << QStringList{"s", "save", "swap", "s", "u"} << true;
}

void TestUndo::modifiedFollowsSavedState()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, modified);

    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(1));
    editor.UpdateView(false);
    state.BackColorIndex = 2;
    int column = 0;
    for (const QString &step : steps) {
        if (step == "s")
            stroke(editor, column++ % 4, 1, 6);
        else if (step == "u")
            QVERIFY(editor.undo());
        else if (step == "r")
            QVERIFY(editor.redo());
        else if (step == "save")
            editor.saved();
        else
            editor.exchangeColours();
        editor.UpdateView(false);
    }
    QCOMPARE(state.Modified, modified);
}

void TestUndo::depth_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("kept");
    // The default setting keeps 10 entries.
    QTest::newRow("default") << UndoHistory::DefaultDepth << 10;
    QTest::newRow("one") << 1 << 1;
    // Settings below 1 keep one entry, and those above 1000 keep 1000.
    QTest::newRow("below the least") << 0 << 1;
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("some") << 25 << 25;
    QTest::newRow("the most") << 1000 << 1000;
    QTest::newRow("above the most") << 5000 << 1000;
}

void TestUndo::depth()
{
    QFETCH(int, setting);
    QFETCH(int, kept);

    Editor editor;
    collection(editor.State, {Blank});
    editor.UpdateView(false);
    editor.History.setDepth(setting);
    QCOMPARE(editor.History.depth(), kept);
    // One push more than the depth overflows the history, dropping the oldest entry.
    for (int k = 0; k < kept + 1; ++k)
        editor.PushUndo();
    QCOMPARE(editor.History.UndoTop(), kept - 1);
    QVERIFY(editor.History.HistoryOverflowed());
    int undone = 0;
    while (editor.undo())
        ++undone;
    // Exactly depth undos succeed before undo reports nothing left.
    QCOMPARE(undone, kept);
}

// An entry holds the picture, not the view: its size is the same at every zoom.
void TestUndo::entrySizeIsTheSameAtEveryZoom()
{
    Editor editor;
    collection(editor.State, {Blank});
    editor.UpdateView(false);
    // Each zoom adds a stroke, so the newest entry is compared against the first one made at zoom
    // 1.
    for (int zoom : {1, 2, 4, 8, 16}) {
        editor.setZoom(zoom);
        stroke(editor, 1, 1, 6);
        const UndoEntry &entry = editor.History.slot(editor.History.UndoTop());
        // At every zoom the entry is 4 x 3 and as many bytes as the first, since it holds the
        // picture and not the view.
        QCOMPARE(entry.Snapshot.size(), QSize(4, 3));
        QCOMPARE(entry.Snapshot.sizeInBytes(), editor.History.slot(0).Snapshot.sizeInBytes());
    }
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
