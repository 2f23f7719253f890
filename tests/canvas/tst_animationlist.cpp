// Inserting, duplicating and deleting pictures of an animation, and the
// strip's commands on several pictures: the key frames and the group lengths
// the file keeps, each step undone and redone as one, on small fixtures and on
// every real animation in the samples.

#include "animationfixture.h"
#include "canvas/editor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace animationfixture;

namespace {

struct AnimationSample
{
    QString name;
    QByteArray bytes;
};

// The files among the samples that hold an animation of at least
// minPictures pictures (and any that cannot be read, for the test to fail on).
QList<AnimationSample> animationSamples(int minPictures)
{
    const QDir samples(qEnvironmentVariable("VARNELO_SAMPLES"));
    QList<AnimationSample> found;
    for (const QString &name : samples.entryList({QStringLiteral("*.sti")}, QDir::Files)) {
        QFile file(samples.filePath(name));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        Sti document;
        if (bytes.isEmpty() || (load(document, bytes) && document.Header.isAnimation() &&
                                document.count() >= minPictures))
            found.push_back({name, bytes});
    }
    return found;
}

// The strip's fixture: 8 pictures of 3 x 2 pixels in two groups (key frames
// 0 and 4). Picture i shows its own index c = i + 1 and index 20 ('k')
//     0ck
//     00c
// at offsets (i, -i); byte 0 of its record holds c, so that every picture
// can be told by its record wherever it goes.
QByteArray stripFixtureFile()
{
    EditorState state;
    newDocument(state);
    state.Document.Header.TypeCode = Animation;
    for (int i = 0; i < FixtureCount; ++i) {
        const QChar c = PixelGrid::charOf(i + 1);
        state.Document.append(
            StiPicture(&state.Document.Header,
                       indexedPicture(state.Document, {QStringLiteral("0%1k").arg(c),
                                                       QStringLiteral("00%1").arg(c)})));
        StiPicture &picture = state.Document.picture(i);
        picture.OffsetX = std::int16_t(i);
        picture.OffsetY = std::int16_t(-i);
        picture.KeyFrame = i == 0 || i == 4;
        picture.AnimationRecord[0] = std::uint8_t(i + 1);
        picture.HasAnimationRecord = true;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return state.Document.Save(buffer) ? buffer.data() : QByteArray();
}

// Each picture as its record's owner, 'K' for a key frame and the form its
// pixels and offsets have: nothing for the original, 't' trimmed, 'f'
// mirrored, 'r' with 20 replaced by 21, 'x' with 20 made transparent, 's'
// shifted by (2, -3), '?' for anything else. "1K 2 3t 4t 5K ...".
QString describeForms(const Sti &document)
{
    QStringList parts;
    for (int i = 0; i < document.count(); ++i) {
        const StiPicture &picture = document.picture(i);
        const int owner = picture.AnimationRecord[0];
        const QChar c = PixelGrid::charOf(owner);
        const QStringList grid = pictureGrid(picture.PeekBitmap());
        const QPoint offset(picture.OffsetX, picture.OffsetY);
        const QPoint home(owner - 1, 1 - owner);
        const QStringList original{QStringLiteral("0%1k").arg(c), QStringLiteral("00%1").arg(c)};
        QString form = QStringLiteral("?");
        if (grid == original && offset == home)
            form.clear();
        else if (grid == original && offset == home + QPoint(2, -3))
            form = QStringLiteral("s");
        else if (grid == QStringList{QStringLiteral("%1k").arg(c), QStringLiteral("0%1").arg(c)} &&
                 offset == home + QPoint(1, 0))
            form = QStringLiteral("t");
        else if (grid == QStringList{QStringLiteral("k") + c + QLatin1Char('0'),
                                     c + QStringLiteral("00")} &&
                 offset == QPoint(-(home.x() + 3), home.y()))
            form = QStringLiteral("f");
        else if (grid == QStringList{QStringLiteral("0%1l").arg(c), original[1]} && offset == home)
            form = QStringLiteral("r");
        else if (grid == QStringList{QLatin1Char('0') + c + QLatin1Char('0'), original[1]} &&
                 offset == home)
            form = QStringLiteral("x");
        parts << QString::number(owner) + (picture.KeyFrame ? QStringLiteral("K") : QString()) +
                     form;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestAnimationList : public QObject
{
    Q_OBJECT

private slots:
    void editsKeepTheGroups_data();
    void editsKeepTheGroups();
    void samplesGrowAndShrink();
    void stripCommands_data();
    void stripCommands();
    void samplesReplaceColour();
};

void TestAnimationList::editsKeepTheGroups_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QString>("pictures");

    // Before: "1K1 22 33 44 5K5 66 77 88".
    QTest::newRow("insert before the first: it starts the file and takes the key")
        << 0 << "before" << 0 << "0K1 11 22 33 44 5K5 66 77 88";
    QTest::newRow("insert after a group's last picture joins that group")
        << 3 << "after" << 4 << "1K1 22 33 44 04 5K5 66 77 88";
    QTest::newRow("insert before a key frame joins the group before it")
        << 4 << "before" << 4 << "1K1 22 33 44 05 5K5 66 77 88";
    QTest::newRow("insert after the last") << 7 << "after" << 8 << "1K1 22 33 44 5K5 66 77 88 08";
    QTest::newRow("duplicate a key frame: the copy is none")
        << 4 << "duplicate" << 5 << "1K1 22 33 44 5K5 55 66 77 88";
    QTest::newRow("duplicate a middle picture")
        << 1 << "duplicate" << 2 << "1K1 22 22 33 44 5K5 66 77 88";
    QTest::newRow("delete a key frame: the next picture of its group takes the key")
        << 4 << "delete" << 4 << "1K1 22 33 44 6K6 77 88";
    QTest::newRow("delete the first") << 0 << "delete" << 0 << "2K2 33 44 5K5 66 77 88";
    QTest::newRow("delete a middle picture") << 2 << "delete" << 2 << "1K1 22 44 5K5 66 77 88";
    QTest::newRow("delete the last") << 7 << "delete" << 6 << "1K1 22 33 44 5K5 66 77";
}

void TestAnimationList::editsKeepTheGroups()
{
    QFETCH(int, current);
    QFETCH(QString, command);
    QFETCH(int, currentAfter);
    QFETCH(QString, pictures);

    const QByteArray original = fixtureFile();
    QVERIFY(!original.isEmpty());
    Editor editor;
    QVERIFY(openBytes(editor, original));
    QVERIFY(editor.pictureListEditable());
    editor.goToPicture(current);
    editor.UpdateView(false);

    EditorChanges changes;
    if (command == QLatin1String("before") || command == QLatin1String("after"))
        changes = editor.insertPicture(command == QLatin1String("after"));
    else if (command == QLatin1String("duplicate"))
        changes = editor.duplicatePicture();
    else
        changes = editor.deletePicture();
    QVERIFY(changes & EditorChange::Document);
    QVERIFY(editor.State.Modified);
    QCOMPARE(editor.State.CurrentPicture, currentAfter);

    const auto check = [&](const QString &expected) {
        Sti reloaded;
        QVERIFY(load(reloaded, saved(editor)));
        QVERIFY(reloaded.Header.isAnimation());
        QCOMPARE(describe(reloaded), expected);
        const QString disagreement = recordsDisagree(reloaded);
        QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
    };
    check(pictures);
    if (QTest::currentTestFailed())
        return;

    // One step back gives the file as it was, byte for byte; one forward the edit again.
    editor.undo();
    QCOMPARE(saved(editor), original);
    QVERIFY(!editor.State.Modified);
    editor.redo();
    check(pictures);
    QVERIFY(editor.State.Modified);
}

// Every animation of the samples loses its last picture and gains a copy of
// its first and a blank picture after the first; saved and reloaded, the
// records agree with the pictures and every old picture is as it was.
void TestAnimationList::samplesGrowAndShrink()
{
    const QList<AnimationSample> samples = animationSamples(2);
    if (samples.isEmpty())
        QSKIP("no animation in the samples (VARNELO_SAMPLES)");
    for (const auto &[name, bytes] : samples) {
        Sti original;
        QVERIFY2(load(original, bytes), qPrintable(name));

        Editor editor;
        QVERIFY(openBytes(editor, bytes));
        const int count = original.count();
        editor.goToPicture(count - 1);
        QVERIFY(editor.deletePicture() & EditorChange::Document);
        editor.goToPicture(0);
        QVERIFY(editor.duplicatePicture() & EditorChange::Document);
        editor.goToPicture(0);
        QVERIFY(editor.insertPicture(true) & EditorChange::Document);

        Sti reloaded;
        QVERIFY2(load(reloaded, saved(editor)), qPrintable(name));
        QCOMPARE(reloaded.count(), count + 1);
        const QString disagreement = recordsDisagree(reloaded);
        QVERIFY2(disagreement.isEmpty(), qPrintable(name + QStringLiteral(": ") + disagreement));
        // Now: the first, the blank one, the copy of the first, then the rest
        // but the last.
        const QList<int> source = [&] {
            QList<int> list{0, -1, 0};
            for (int i = 1; i < count - 1; ++i)
                list << i;
            return list;
        }();
        for (int i = 0; i < reloaded.count(); ++i) {
            const StiPicture &now = reloaded.picture(i);
            if (source[i] < 0) {
                QVERIFY(!now.KeyFrame);
                continue;
            }
            const StiPicture &before = original.picture(source[i]);
            const QString where = name + QStringLiteral(" picture %1").arg(i);
            QVERIFY2(now.Data.left(now.DataSize) == before.Data.left(before.DataSize),
                     qPrintable(where));
            QCOMPARE(now.OffsetX, before.OffsetX);
            QCOMPARE(now.OffsetY, before.OffsetY);
            QCOMPARE(now.KeyFrame, i == 2 ? false : before.KeyFrame);
            // Bytes other than the group length and key bit are the source's.
            auto strip = [](std::array<std::uint8_t, 16> record) {
                record[AnimationRecords::GroupLengthByte] = 0;
                record[AnimationRecords::KeyFrameByte] &=
                    std::uint8_t(~AnimationRecords::KeyFrameBit);
                return record;
            };
            QVERIFY2(strip(now.AnimationRecord) == strip(before.AnimationRecord),
                     qPrintable(where));
        }
    }
}

void TestAnimationList::stripCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<QList<int>>("chosenAfter");

    // Before: "1K 2 3 4 5K 6 7 8".
    QTest::newRow("delete one") << "delete" << QList<int>{5} << 5 << "1K 2 3 4 5K 7 8"
                                << QList<int>{5};
    QTest::newRow("delete several: each key goes to the next picture of its group that stays")
        << "delete" << QList<int>{0, 1, 4} << 1 << "3K 4 6K 7 8" << QList<int>{0};
    QTest::newRow("delete a whole group")
        << "delete" << QList<int>{4, 5, 6, 7} << 6 << "1K 2 3 4" << QList<int>{3};
    QTest::newRow("delete every picture: the first stays, blank")
        << "delete" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 0 << "1K?" << QList<int>{0};
    QTest::newRow("duplicate a key frame: the copy is none")
        << "duplicate" << QList<int>{4} << 4 << "1K 2 3 4 5K 5 6 7 8" << QList<int>{5};
    QTest::newRow("duplicate several: each run's copies follow it")
        << "duplicate" << QList<int>{1, 2, 6} << 2 << "1K 2 3 2 3 4 5K 6 7 7 8"
        << QList<int>{3, 4, 9};
    QTest::newRow("move one earlier, into the group before")
        << "earlier" << QList<int>{5} << 5 << "1K 2 3 4 6 5K 7 8" << QList<int>{4};
    QTest::newRow("move one earlier to the start: it takes the key")
        << "earlier" << QList<int>{1} << 1 << "2K 1 3 4 5K 6 7 8" << QList<int>{0};
    QTest::newRow("move several earlier, each run as a block")
        << "earlier" << QList<int>{2, 3, 5} << 3 << "1K 3 4 2 6 5K 7 8" << QList<int>{1, 2, 4};
    QTest::newRow("move a group's last later, into the next group")
        << "later" << QList<int>{3} << 3 << "1K 2 3 5K 4 6 7 8" << QList<int>{4};
    QTest::newRow("move the first two later: the key stays at the group's start")
        << "later" << QList<int>{0, 1} << 0 << "3K 1 2 4 5K 6 7 8" << QList<int>{1, 2};
    QTest::newRow("drop two into the second group")
        << "drop 6" << QList<int>{1, 2} << 1 << "1K 4 5K 6 2 3 7 8" << QList<int>{4, 5};
    QTest::newRow("drop a key frame at the end: its key stays with the group")
        << "drop 8" << QList<int>{4} << 4 << "1K 2 3 4 6K 7 8 5" << QList<int>{7};
    QTest::newRow("drop one first")
        << "drop 0" << QList<int>{6} << 6 << "7K 1 2 3 4 5K 6 8" << QList<int>{0};
    QTest::newRow("shift one") << "shift" << QList<int>{2} << 2 << "1K 2 3s 4 5K 6 7 8"
                               << QList<int>{2};
    QTest::newRow("shift several")
        << "shift" << QList<int>{0, 4, 7} << 4 << "1Ks 2 3 4 5Ks 6 7 8s" << QList<int>{0, 4, 7};
    QTest::newRow("replace in one")
        << "replace 21" << QList<int>{6} << 6 << "1K 2 3 4 5K 6 7r 8" << QList<int>{6};
    QTest::newRow("replace in several") << "replace 21" << QList<int>{1, 2, 3, 4} << 1
                                        << "1K 2r 3r 4r 5Kr 6 7 8" << QList<int>{1, 2, 3, 4};
    QTest::newRow("replace by index 0 in several")
        << "replace 0" << QList<int>{0, 7} << 0 << "1Kx 2 3 4 5K 6 7 8x" << QList<int>{0, 7};
    QTest::newRow("trim one") << "trim" << QList<int>{3} << 3 << "1K 2 3 4t 5K 6 7 8"
                              << QList<int>{3};
    QTest::newRow("trim several") << "trim" << QList<int>{2, 3, 4} << 3 << "1K 2 3t 4t 5Kt 6 7 8"
                                  << QList<int>{2, 3, 4};
    QTest::newRow("flip one") << "flip" << QList<int>{0} << 0 << "1Kf 2 3 4 5K 6 7 8"
                              << QList<int>{0};
    QTest::newRow("flip several") << "flip" << QList<int>{5, 6} << 6 << "1K 2 3 4 5K 6f 7f 8"
                                  << QList<int>{5, 6};
}

// Each command of the strip on the fixture: the pictures, their key frames
// and forms afterwards, the records the saved file keeps, the pictures
// chosen; then one undo gives the file back byte for byte and one redo the
// command's result again.
void TestAnimationList::stripCommands()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, chosen);
    QFETCH(int, current);
    QFETCH(QString, pictures);
    QFETCH(QList<int>, chosenAfter);

    const QByteArray original = stripFixtureFile();
    QVERIFY(!original.isEmpty());
    Editor editor;
    QVERIFY(openBytes(editor, original));
    {
        Sti loaded;
        QVERIFY(load(loaded, original));
        QCOMPARE(describeForms(loaded), QStringLiteral("1K 2 3 4 5K 6 7 8"));
    }
    editor.goToPicture(current);
    editor.UpdateView(false);

    const QStringList words = command.split(QLatin1Char(' '));
    const QString name = words.front();
    const int argument = words.size() > 1 ? words[1].toInt() : 0;
    EditorChanges changes;
    if (name == QLatin1String("delete"))
        changes = editor.deletePictures(chosen);
    else if (name == QLatin1String("duplicate"))
        changes = editor.duplicatePictures(chosen);
    else if (name == QLatin1String("earlier") || name == QLatin1String("later"))
        changes = editor.movePictures(chosen, name == QLatin1String("earlier") ? -1 : 1);
    else if (name == QLatin1String("drop"))
        changes = editor.movePicturesTo(chosen, argument);
    else if (name == QLatin1String("shift"))
        changes = editor.shiftOffsets(chosen, QPoint(2, -3));
    else if (name == QLatin1String("replace"))
        changes = editor.replaceIndex(chosen, 20, argument);
    else if (name == QLatin1String("trim"))
        changes = editor.trimPictures(chosen);
    else
        changes = editor.flipPictures(chosen);
    QVERIFY(changes & EditorChange::History);
    QVERIFY(editor.State.Modified);
    QCOMPARE(editor.chosenPictures(), chosenAfter);
    QVERIFY(chosenAfter.contains(editor.State.CurrentPicture));

    const auto check = [&] {
        Sti reloaded;
        QVERIFY(load(reloaded, saved(editor)));
        QVERIFY(reloaded.Header.isAnimation());
        QCOMPARE(describeForms(reloaded), pictures);
        const QString disagreement = recordsDisagree(reloaded);
        QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
    };
    check();
    if (QTest::currentTestFailed())
        return;

    // One step back: the file as it was, byte for byte, the pictures chosen
    // as before; one step forward: the command again.
    editor.undo();
    QCOMPARE(saved(editor), original);
    QVERIFY(!editor.State.Modified);
    QCOMPARE(editor.chosenPictures(), chosen);
    editor.redo();
    check();
    QCOMPARE(editor.chosenPictures(), chosenAfter);
    QVERIFY(editor.State.Modified);
}

// Several pictures of every real animation get one colour replaced by
// another: saved and reloaded, the chosen pictures show the new index where
// they showed the old, every other picture is byte for byte as before, and
// the records are those of the original.
void TestAnimationList::samplesReplaceColour()
{
    const QList<AnimationSample> samples = animationSamples(3);
    if (samples.isEmpty())
        QSKIP("no animation in the samples (VARNELO_SAMPLES)");
    for (const auto &[name, bytes] : samples) {
        Sti original;
        QVERIFY2(load(original, bytes), qPrintable(name));

        // The most used index of the first picture becomes an index it does not use.
        const QImage first = original.picture(0).PeekBitmap();
        std::array<int, 256> uses{};
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                ++uses[first.constScanLine(y)[x]];
        const int from = int(std::max_element(uses.begin() + 1, uses.end()) - uses.begin());
        const int to = int(std::find(uses.begin() + 1, uses.end(), 0) - uses.begin());
        QVERIFY2(uses[std::size_t(from)] > 0 && to < 256, qPrintable(name));

        const QList<int> chosen{0, original.count() / 2, original.count() - 1};
        Editor editor;
        QVERIFY(openBytes(editor, bytes));
        QVERIFY2(editor.replaceIndex(chosen, from, to) & EditorChange::History, qPrintable(name));

        Sti reloaded;
        QVERIFY2(load(reloaded, saved(editor)), qPrintable(name));
        QCOMPARE(reloaded.count(), original.count());
        for (int i = 0; i < original.count(); ++i) {
            const StiPicture &before = original.picture(i);
            const StiPicture &now = reloaded.picture(i);
            const QString where = name + QStringLiteral(" picture %1").arg(i);
            QVERIFY2(now.AnimationRecord == before.AnimationRecord, qPrintable(where));
            QCOMPARE(now.OffsetX, before.OffsetX);
            QCOMPARE(now.OffsetY, before.OffsetY);
            if (!chosen.contains(i)) {
                QVERIFY2(now.Data.left(now.DataSize) == before.Data.left(before.DataSize),
                         qPrintable(where));
                continue;
            }
            QImage expected = before.PeekBitmap();
            for (int y = 0; y < expected.height(); ++y) {
                uchar *line = expected.scanLine(y);
                std::replace(line, line + expected.width(), uchar(from), uchar(to));
            }
            QVERIFY2(pictureGrid(now.PeekBitmap()) == pictureGrid(expected), qPrintable(where));
        }
        // Undone, the file is the original byte for byte.
        editor.undo();
        QVERIFY2(saved(editor) == bytes, qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestAnimationList)
#include "tst_animationlist.moc"
