// The editor without a window: opening and creating documents, the picture
// list, display offsets and their undo runs, tool presses and what each
// operation reports as changed.

#include "canvas/editor.h"
#include "viewfixture.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace viewfixture;

namespace {

const QStringList Blank = {"5555", "5555"};

QList<QStringList> pictures(int count)
{
    QList<QStringList> list;
    for (int i = 0; i < count; ++i)
        list << QStringList{QString(4, PixelGrid::charOf(i + 1)),
                            QString(4, PixelGrid::charOf(i + 1))};
    return list;
}

// The bytes of a collection of the given pictures, written by the document.
QByteArray collectionFile(const QList<QStringList> &grids, std::uint32_t typeCode = MultiPage)
{
    EditorState state;
    collection(state, grids);
    state.Document.Header.TypeCode = typeCode;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return state.Document.Save(buffer) ? buffer.data() : QByteArray();
}

EditorChanges openBytes(Editor &editor, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return editor.open(buffer);
}

void show(Editor &editor)
{
    editor.UpdateView(false);
}

// Paints cell (cx, cy) of the view as a press of a tool would, recorded.
void paint(Editor &editor, int cx, int cy, int index)
{
    editor.PushUndo();
    paintCell(editor.view(), editor.State.Zoom, cx, cy, index);
    editor.State.ViewDirty = true;
}

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT

private slots:
    void openStartsAfresh();
    void failedOpenLeavesNoDocument();
    void newDocuments_data();
    void newDocuments();
    void newCollectionWithoutPaletteFile();
    void saveCommitsTheView();

    void insertPicture_data();
    void insertPicture();
    void deletePicture_data();
    void deletePicture();
    void listOperationsNotOnASinglePage();
    void navigationWraps_data();
    void navigationWraps();

    void offsetRuns_data();
    void offsetRuns();
    void offsetEditsReportWhatTheyNeed();
    void offsetRunsOfTwoPicturesUndoApart();

    void pressRecordsOnlyWithATool();
    void airbrushAsksForItsTimer();
    void keyFrameAndPaletteEditsAreUndoable();
};

void TestEditor::openStartsAfresh()
{
    Editor editor;
    EditorState &state = editor.State;
    // A session in full swing: zoom 4, a history, edits pending, a run of offsets.
    QVERIFY(openBytes(editor, collectionFile(pictures(3))) & EditorChange::Document);
    editor.goToPicture(2);
    show(editor);
    editor.ChangeZoom(1);
    editor.ChangeZoom(1);
    paint(editor, 0, 0, 6);
    editor.setOffset(Qt::Horizontal, 40, false);
    QVERIFY(state.OffsetRunRecorded);

    // Right and bottom edges (10 + 120, 2 + 10) make the origin (-65, -6).
    EditorState source;
    collection(source, {{"aaaaaaaaaa", "aaaaaaaaaa"}});
    source.Document.picture(0).OffsetX = 120;
    source.Document.picture(0).OffsetY = 10;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(source.Document.Save(buffer));
    const EditorChanges changes = openBytes(editor, buffer.data());
    QVERIFY(changes & EditorChange::Palette); // the palette bar shows the new palette

    QCOMPARE(state.CurrentPicture, 0);
    QCOMPARE(state.Zoom, 1);
    QCOMPARE(editor.History.UndoTop(), -1);
    QVERIFY(!editor.History.HistoryOverflowed());
    QVERIFY(!state.Modified);
    QVERIFY(!state.ViewDirty);
    QVERIFY(state.ReloadView);
    QVERIFY(!state.OffsetRunRecorded);
    QCOMPARE(QPoint(state.DisplayOriginX, state.DisplayOriginY), QPoint(-65, -6));

    // The pending edits of the old document never reach the new one.
    show(editor);
    QCOMPARE(viewGrid(editor.view(), 1), QStringList({"aaaaaaaaaa", "aaaaaaaaaa"}));
    QCOMPARE(pictureGrid(state, 0), QStringList({"aaaaaaaaaa", "aaaaaaaaaa"}));
}

void TestEditor::failedOpenLeavesNoDocument()
{
    Editor editor;
    openBytes(editor, collectionFile(pictures(2)));
    show(editor);
    QVERIFY(!editor.view().isNull());

    QSignalSpy replaced(&editor, &Editor::viewReplaced);
    QByteArray damaged = collectionFile(pictures(2));
    damaged.truncate(100);
    openBytes(editor, damaged);
    QVERIFY(!editor.State.documentOpen());
    QCOMPARE(editor.State.Document.count(), 0);
    QVERIFY(editor.view().isNull());
    QCOMPARE(replaced.size(), 1);

    // A file without pictures counts as unreadable too.
    openBytes(editor, collectionFile({}));
    QVERIFY(!editor.State.documentOpen());
}

void TestEditor::newDocuments_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QSize>("size");

    QTest::newRow("single page") << uint(SinglePage) << QSize(640, 480);
    QTest::newRow("collection") << uint(MultiPage) << QSize(100, 100);
}

void TestEditor::newDocuments()
{
    QFETCH(uint, type);
    QFETCH(QSize, size);

    Editor editor;
    EditorState &state = editor.State;
    openBytes(editor, collectionFile(pictures(3)));
    editor.goToPicture(1);
    show(editor);
    editor.ChangeZoom(1);
    paint(editor, 1, 1, 6);

    // A collection takes the palette of the file it is given; the single
    // page takes the standard palette beside the program.
    QTemporaryDir folder;
    const QString paletteFile = folder.filePath("new.stp");
    EditorState paletteSource;
    newDocument(paletteSource);
    paletteSource.Document.PaletteEntry(3, int(colourValue(3, 4, 5)));
    QCOMPARE(savePaletteFile(paletteSource.Document, paletteFile), PaletteFileResult::Ok);
    const EditorChanges changes = editor.newDocument(type, paletteFile);
    QVERIFY(changes & EditorChange::Document);
    QCOMPARE(state.Document.Header.TypeCode, std::uint32_t(type));
    QCOMPARE(state.Document.count(), 1);
    QCOMPARE(state.CurrentPicture, 0);
    QCOMPARE(state.Zoom, 1);
    QCOMPARE(editor.History.UndoTop(), -1);
    QVERIFY(state.Modified); // a new document is unsaved
    QVERIFY(!state.ViewDirty);
    QCOMPARE(QPoint(state.DisplayOriginX, state.DisplayOriginY),
             QPoint(-size.width() / 2, -size.height() / 2));

    show(editor);
    QCOMPARE(editor.view().size(), size);
    const QImage *bitmap = state.Document.picture(0).GetBitmap();
    QVERIFY(bitmap);
    QCOMPARE(bitmap->size(), size);
    if (type == MultiPage) {
        QCOMPARE(pictureGrid(*bitmap).first(), QString(100, '0'));
        QCOMPARE(ColourValue(state.Document.PaletteEntry(3)), colourValue(3, 4, 5));
    }
}

void TestEditor::newCollectionWithoutPaletteFile()
{
    Editor editor;
    QSignalSpy failed(&editor, &Editor::paletteFileFailed);
    // Neither the palette file nor the old document can be read: two reports,
    // and the collection is created all the same.
    editor.State.FileName = QStringLiteral("/nonexistent/old.sti");
    editor.newDocument(MultiPage, QStringLiteral("/nonexistent/palette.stp"));
    QCOMPARE(failed.size(), 2);
    QCOMPARE(failed[0][0].value<PaletteFileResult>(), PaletteFileResult::CannotOpen);
    QCOMPARE(failed[1][0].value<PaletteFileResult>(), PaletteFileResult::CannotOpen);
    QCOMPARE(editor.State.Document.count(), 1);
    QVERIFY(editor.State.documentOpen());
}

void TestEditor::saveCommitsTheView()
{
    Editor editor;
    openBytes(editor, collectionFile(pictures(2)));
    show(editor);
    editor.ChangeZoom(1);
    paint(editor, 2, 1, 6);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("saved.sti"));
    QVERIFY(editor.State.Modified);
    QVERIFY(editor.save(path));
    QCOMPARE(editor.State.Zoom, 2); // the zoom survives the commit
    QVERIFY(!editor.State.Modified);

    Editor reader;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    reader.open(file);
    QCOMPARE(pictureGrid(reader.State, 0), QStringList({"1111", "1161"}));
    QCOMPARE(pictureGrid(reader.State, 1), pictures(2).last());

    // A save that cannot write keeps the document modified, the view committed.
    paint(editor, 0, 0, 6);
    QVERIFY(!editor.save(dir.filePath(QStringLiteral("missing/folder/saved.sti"))));
    QVERIFY(editor.State.Modified);
    QCOMPARE(pictureGrid(editor.State, 0), QStringList({"6111", "1161"}));
}

void TestEditor::insertPicture_data()
{
    QTest::addColumn<bool>("after");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("inserted");

    QTest::newRow("before the first") << false << 0 << 0;
    QTest::newRow("after the last") << true << 2 << 3;
    QTest::newRow("before a middle one") << false << 1 << 1;
}

void TestEditor::insertPicture()
{
    QFETCH(bool, after);
    QFETCH(int, current);
    QFETCH(int, inserted);

    Editor editor;
    EditorState &state = editor.State;
    collection(state, {{"11", "11"}, {"2222", "2222", "2222"}, {"3"}});
    editor.goToPicture(current);
    show(editor);
    // An edit pending on the current picture follows it to its new place.
    paintCell(editor.view(), 1, 0, 0, 6);
    state.ViewDirty = true;
    QList<QStringList> before;
    for (int i = 0; i < 3; ++i)
        before << pictureGrid(state, i);
    before[current][0][0] = '6';

    const EditorChanges changes = editor.insertPicture(after);
    QVERIFY(changes & EditorChange::Document);
    QCOMPARE(state.Document.count(), 4);
    QCOMPARE(state.CurrentPicture, inserted);
    QVERIFY(state.Modified);
    show(editor);
    // The blank picture has the size of the one it was inserted beside.
    const QStringList source = before[current];
    QCOMPARE(pictureGrid(state, inserted),
             QStringList(source.size(), QString(source.first().size(), '0')));
    for (int i = 0, j = 0; i < 4; ++i) {
        if (i == inserted)
            continue;
        QCOMPARE(pictureGrid(state, i), before[j++]);
    }
}

void TestEditor::deletePicture_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QList<QStringList>>("left");

    const QList<QStringList> three = pictures(3);
    QTest::newRow("first") << 3 << 0 << 0 << QList<QStringList>{three[1], three[2]};
    QTest::newRow("last: the one before becomes current")
        << 3 << 2 << 1 << QList<QStringList>{three[0], three[1]};
    QTest::newRow("the only one is cleared") << 1 << 0 << 0 << QList<QStringList>{{"0000", "0000"}};
}

void TestEditor::deletePicture()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(int, currentAfter);
    QFETCH(QList<QStringList>, left);

    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(count));
    editor.goToPicture(current);
    show(editor);
    // Pending edits of the deleted picture go with it.
    paint(editor, 0, 0, 6);

    QVERIFY(editor.deletePicture() & EditorChange::Document);
    QVERIFY(state.Modified);
    QCOMPARE(state.CurrentPicture, currentAfter);
    show(editor);
    QCOMPARE(state.Document.count(), int(left.size()));
    for (int i = 0; i < int(left.size()); ++i)
        QCOMPARE(pictureGrid(state, i), left[i]);
    QCOMPARE(viewGrid(editor.view(), 1), left[currentAfter]);
}

void TestEditor::listOperationsNotOnASinglePage()
{
    Editor editor;
    collection(editor.State, pictures(2));
    editor.State.Document.Header.TypeCode = SinglePage;
    QVERIFY(!editor.pictureListEditable());
    QCOMPARE(editor.insertPicture(true), EditorChanges());
    QCOMPARE(editor.duplicatePicture(), EditorChanges());
    QCOMPARE(editor.deletePicture(), EditorChanges());
    QCOMPARE(editor.State.Document.count(), 2);
    QVERIFY(!editor.State.Modified);
}

void TestEditor::navigationWraps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("to");

    QTest::newRow("next") << 1 << 1 << 2;
    QTest::newRow("next from the last") << 2 << 1 << 0;
    QTest::newRow("previous from the first") << 0 << -1 << 2;
}

void TestEditor::navigationWraps()
{
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(int, to);

    Editor editor;
    collection(editor.State, pictures(3));
    editor.goToPicture(from);
    editor.State.ReloadView = false;
    QVERIFY(editor.stepPicture(step) & EditorChange::Picture);
    QCOMPARE(editor.State.CurrentPicture, to);
    QVERIFY(editor.State.ReloadView);
    editor.goToPicture(from);
    editor.stepPicture(step);
    QCOMPARE(editor.State.CurrentPicture, to);

    // Choosing a number past either end holds it to the list.
    editor.goToPicture(99);
    QCOMPARE(editor.State.CurrentPicture, 2);
    editor.goToPicture(-5);
    QCOMPARE(editor.State.CurrentPicture, 0);
}

void TestEditor::offsetRuns_data()
{
    // Steps: "x<n>" / "y<n>" edit an offset of the current picture, "next"
    // steps with the arrow button, "play" is a playback step, "goto<n>"
    // chooses with the track bar,
    // "colour" edits a palette entry (recording an entry of its own).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("entries");

    QTest::newRow("a run of edits on one picture") << QStringList{"x5", "x6", "y7"} << 1;
    QTest::newRow("unchanged values record nothing") << QStringList{"x0", "y0"} << 0;
    QTest::newRow("the arrow button ends the run")
        << QStringList{"x5", "next", "x6", "next", "y1"} << 3;
    QTest::newRow("the track bar to another picture ends it")
        << QStringList{"x5", "goto1", "x6"} << 2;
    QTest::newRow("the track bar to the same picture does not")
        << QStringList{"x5", "goto0", "y6"} << 1;
    QTest::newRow("playback ends it") << QStringList{"x5", "play", "x6", "play", "x7"} << 3;
    QTest::newRow("another recording ends it") << QStringList{"x5", "colour", "x6"} << 3;
}

void TestEditor::offsetRuns()
{
    QFETCH(QStringList, steps);
    QFETCH(int, entries);

    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(3));
    show(editor);
    int colour = 0;
    for (const QString &step : steps) {
        if (step == "next")
            editor.stepPicture(1);
        else if (step == "play")
            editor.stepPicture(1);
        else if (step.startsWith("goto"))
            editor.goToPicture(step.mid(4).toInt());
        else if (step == "colour")
            editor.setPaletteEntry(9, colourValue(1, 2, ++colour));
        else
            editor.setOffset(step[0] == 'x' ? Qt::Horizontal : Qt::Vertical, step.mid(1).toInt(),
                             false);
        show(editor);
    }
    QCOMPARE(editor.History.UndoTop() + 1, entries);
    QCOMPARE(state.Modified, entries > 0);
}

void TestEditor::offsetEditsReportWhatTheyNeed()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(2));
    show(editor);

    // The first edit of a run records; the edit box shows the value already.
    QCOMPARE(editor.setOffset(Qt::Horizontal, 3, false),
             EditorChange::Offset | EditorChange::History);
    QCOMPARE(editor.setOffset(Qt::Horizontal, 4, false), EditorChanges(EditorChange::Offset));
    QVERIFY(!state.ReloadView);
    // With the position shown the view follows.
    QCOMPARE(editor.setOffset(Qt::Vertical, -2, true), EditorChange::Offset | EditorChange::View);
    QVERIFY(state.ReloadView);
    QCOMPARE(int(state.Document.picture(0).OffsetX), 4);
    QCOMPARE(int(state.Document.picture(0).OffsetY), -2);

    // A save in the middle of a run: the next edit records nothing new but
    // still counts as a change.
    editor.saved();
    QCOMPARE(editor.setOffset(Qt::Vertical, -3, false), EditorChanges(EditorChange::Offset));
    QVERIFY(state.Modified);
    QCOMPARE(editor.History.UndoTop(), 0);

    // Single pages have no offsets.
    state.Document.Header.TypeCode = SinglePage;
    QCOMPARE(editor.setOffset(Qt::Horizontal, 9, true), EditorChanges());
    QCOMPARE(int(state.Document.picture(0).OffsetX), 4);
}

// An edit, a track-bar change, an edit: each picture's edit is taken back
// on its own, the second one first.
void TestEditor::offsetRunsOfTwoPicturesUndoApart()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(2));
    show(editor);
    editor.setOffset(Qt::Horizontal, 5, false);
    editor.goToPicture(1);
    show(editor);
    editor.setOffset(Qt::Horizontal, 7, false);
    QCOMPARE(editor.History.UndoTop(), 1);

    editor.undo();
    QCOMPARE(state.CurrentPicture, 1);
    QCOMPARE(int(state.Document.picture(1).OffsetX), 0);
    QCOMPARE(int(state.Document.picture(0).OffsetX), 5);
    editor.undo();
    QCOMPARE(state.CurrentPicture, 0);
    QCOMPARE(int(state.Document.picture(0).OffsetX), 0);
    QVERIFY(!state.Modified);
}

void TestEditor::pressRecordsOnlyWithATool()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Blank});
    show(editor);

    // Without a tool the press draws nothing and records nothing, but the
    // view counts as edited.
    QCOMPARE(editor.press(Qt::LeftButton, QPoint(1, 1)), EditorChanges(EditorChange::Pixels));
    editor.release(Qt::LeftButton, QPoint(1, 1));
    QCOMPARE(editor.History.UndoTop(), -1);
    QVERIFY(state.ViewDirty);
    QVERIFY(!state.Modified);

    editor.chooseTool(ToolKind::Fill);
    state.BackColor = paletteColour(3);
    QCOMPARE(editor.press(Qt::LeftButton, QPoint(1, 1)),
             EditorChange::Pixels | EditorChange::History);
    editor.release(Qt::LeftButton, QPoint(1, 1));
    QCOMPARE(editor.History.UndoTop(), 0);
    QVERIFY(state.Modified);
    QCOMPARE(viewGrid(editor.view(), 1), QStringList({"3333", "3333"}));

    QVERIFY(editor.undo() & EditorChange::Pixels);
    QCOMPARE(viewGrid(editor.view(), 1), Blank);

    // Nothing at all without a document.
    state.CurrentPicture = -1;
    QCOMPARE(editor.press(Qt::LeftButton, QPoint(1, 1)), EditorChanges());
}

void TestEditor::airbrushAsksForItsTimer()
{
    Editor editor;
    collection(editor.State, {Blank});
    show(editor);
    QSignalSpy started(&editor, &Editor::sprayStarted);
    editor.chooseTool(ToolKind::Airbrush);
    editor.press(Qt::LeftButton, QPoint(2, 1));
    QCOMPARE(started.size(), 1);
    QVERIFY(editor.sprayTick());
    editor.release(Qt::LeftButton, QPoint(2, 1));
    QVERIFY(!editor.sprayTick()); // the stroke ended: the timer stops
}

void TestEditor::keyFrameAndPaletteEditsAreUndoable()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, pictures(2));
    state.Document.Header.TypeCode = Animation;
    show(editor);

    QVERIFY(editor.setKeyFrame(true) & EditorChange::History);
    QCOMPARE(editor.setKeyFrame(true), EditorChanges()); // no change, no entry
    QVERIFY(editor.setPaletteEntry(2, colourValue(9, 9, 9)) & EditorChange::Palette);
    QCOMPARE(editor.setPaletteEntry(2, colourValue(9, 9, 9)), EditorChanges());
    QCOMPARE(editor.History.UndoTop(), 1);

    QVERIFY(editor.undo() & EditorChange::Palette);
    QCOMPARE(ColourValue(state.Document.PaletteEntry(2)), paletteColour(2));
    QVERIFY(state.Document.picture(0).KeyFrame);
    editor.undo();
    QVERIFY(!state.Document.picture(0).KeyFrame);
    QVERIFY(!state.Modified);
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
