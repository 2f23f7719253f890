// Every real STI file in the samples folder: loaded, decoded, saved and
// reloaded without losing a pixel, an offset or a key frame; files saved
// without decoding come back byte for byte.

#include "sti/pictureregistry.h"
#include "stifixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

struct Snapshot
{
    QList<QImage> bitmaps;
    QList<int> offsets; // x, y per picture
    QList<bool> keyFrames;
};

Snapshot snapshot(Sti &sti)
{
    Snapshot s;
    for (int i = 0; i < sti.count(); ++i) {
        StiPicture &p = sti.picture(i);
        const QImage *bitmap = p.GetBitmap();
        s.bitmaps.append(bitmap ? bitmap->copy() : QImage());
        s.offsets << p.OffsetX << p.OffsetY;
        s.keyFrames.append(p.KeyFrame);
    }
    return s;
}

} // namespace

class TestSamples : public QObject
{
    Q_OBJECT
private slots:
    void roundTrips_data();
    void roundTrips();
};

void TestSamples::roundTrips_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(qEnvironmentVariable("VARNELO_SAMPLES"));
    const QStringList files = dir.entryList({QStringLiteral("*.sti")}, QDir::Files, QDir::Name);
    if (qEnvironmentVariableIsEmpty("VARNELO_SAMPLES") || files.isEmpty())
        QSKIP("no sample files (VARNELO_SAMPLES)");
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void TestSamples::roundTrips()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();

    // Loaded and saved without decoding: the same bytes.
    Sti sti;
    QVERIFY(sti.Load(file));
    QVERIFY(sti.count() > 0);
    QCOMPARE(DecodedCount(), 0);
    QCOMPARE(Fixture::save(sti), original);

    // Every picture decoded, saved, reloaded: the same pictures.
    const Snapshot before = snapshot(sti);
    for (const QImage &bitmap : before.bitmaps)
        QVERIFY(!bitmap.isNull());
    const QByteArray resaved = Fixture::save(sti);
    QVERIFY(!resaved.isEmpty());
    QCOMPARE(DecodedCount(), 0);
    Sti back;
    QVERIFY(Fixture::load(back, resaved));
    QCOMPARE(back.count(), sti.count());
    QCOMPARE(back.Header.TypeCode, sti.Header.TypeCode);
    const Snapshot after = snapshot(back);
    QCOMPARE(after.offsets, before.offsets);
    QCOMPARE(after.keyFrames, before.keyFrames);
    for (qsizetype i = 0; i < before.bitmaps.size(); ++i) {
        if (after.bitmaps[i] != before.bitmaps[i])
            QFAIL(qPrintable(QStringLiteral("picture %1 differs").arg(i)));
    }
    // Encoding is stable: a second round gives the same bytes.
    QCOMPARE(Fixture::save(back), resaved);
    sti.EncodeAll();
    back.EncodeAll();
}

QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
