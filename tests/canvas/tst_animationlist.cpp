// Inserting, duplicating and deleting pictures of an animation: the key
// frames and the group lengths the file keeps, each step undone and redone
// as one, on a small fixture and on every real animation in the samples.

#include "animationfixture.h"
#include "canvas/editor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace animationfixture;

class TestAnimationList : public QObject
{
    Q_OBJECT

private slots:
    void editsKeepTheGroups_data();
    void editsKeepTheGroups();
    void samplesGrowAndShrink();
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
    QBuffer file;
    file.setData(original);
    file.open(QIODevice::ReadOnly);
    QVERIFY(editor.open(file) & EditorChange::Document);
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
    const QDir samples(qEnvironmentVariable("VARNELO_SAMPLES"));
    int animations = 0;
    for (const QString &name : samples.entryList({QStringLiteral("*.sti")}, QDir::Files)) {
        QFile file(samples.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        Sti original;
        if (!load(original, bytes) || !original.Header.isAnimation() || original.count() < 2)
            continue;
        ++animations;

        Editor editor;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(editor.open(buffer) & EditorChange::Document);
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
    if (animations == 0)
        QSKIP("no animation in the samples (VARNELO_SAMPLES)");
}

QTEST_GUILESS_MAIN(TestAnimationList)
#include "tst_animationlist.moc"
