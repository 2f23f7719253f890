// Every real STI file in the samples folder: loaded, decoded, saved and
// reloaded without losing a pixel, an offset or a key frame; files saved
// without decoding come back byte for byte.

#include "sti/pictureregistry.h"
#include "stibytes.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

struct Snapshot
{
    QList<QImage> bitmaps;
    QList<int> offsets; // x, y per picture
    QList<bool> keyFrames;
    QList<StiCodec::LiteralZeros> literalZeros;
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
        s.literalZeros.append(p.literalZeros());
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
    void editedPictureKeepsItsLiteralZeros();
};

namespace {

QString samplePath(const QString &name)
{
    return QDir(qEnvironmentVariable("VARNELO_SAMPLES")).filePath(name);
}

} // namespace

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

    // Browsed through (every picture decoded in turn, most of them given up
    // again on the way) and saved: still the same bytes, streams in forms the
    // encoder would not write included.
    const Snapshot before = snapshot(sti);
    for (const QImage &bitmap : before.bitmaps)
        QVERIFY(!bitmap.isNull());
    QCOMPARE(Fixture::save(sti), original);

    // Every picture changed (given its own pixels again), saved, reloaded:
    // the same pictures.
    for (int i = 0; i < sti.count(); ++i)
        sti.picture(i).SetBitmap(before.bitmaps[i]);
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
    // Index 0 stored as a literal stays a literal.
    QCOMPARE(after.literalZeros, before.literalZeros);
    for (qsizetype i = 0; i < before.bitmaps.size(); ++i) {
        if (after.bitmaps[i] != before.bitmaps[i])
            QFAIL(qPrintable(QStringLiteral("picture %1 differs").arg(i)));
    }
    // Encoding is stable: a second round gives the same bytes.
    QCOMPARE(Fixture::save(back), resaved);
    sti.EncodeAll();
    back.EncodeAll();
}

void TestSamples::editedPictureKeepsItsLiteralZeros()
{
    // scroll-bar.sti stores black pixels of its arrows as literal 0; the game
    // draws those opaque. One pixel away from them is edited and the file
    // saved: the zeros are still literals, the other pictures keep their
    // bytes.
    QFile file(samplePath(QStringLiteral("scroll-bar.sti")));
    if (qEnvironmentVariableIsEmpty("VARNELO_SAMPLES") || !file.open(QIODevice::ReadOnly))
        QSKIP("scroll-bar.sti not in the samples (VARNELO_SAMPLES)");
    Sti sti;
    QVERIFY(sti.Load(file));
    const StiCodec::LiteralZeros zeros = sti.picture(0).literalZeros();
    QCOMPARE(zeros.size(), std::size_t(4));
    QImage *bitmap = sti.picture(0).GetBitmap();
    QVERIFY(bitmap);
    QCOMPARE(bitmap->pixelIndex(13, 9), 0);
    const int old = bitmap->pixelIndex(0, 0);
    bitmap->scanLine(0)[0] = uchar(old == 7 ? 8 : 7);
    const QImage edited = bitmap->copy();
    QList<QByteArray> others;
    for (int i = 1; i < sti.count(); ++i)
        others.append(sti.picture(i).Data);

    Sti back;
    QVERIFY(Fixture::load(back, Fixture::save(sti)));
    QCOMPARE(back.picture(0).literalZeros(), zeros);
    QCOMPARE(*back.picture(0).GetBitmap(), edited);
    for (int i = 1; i < back.count(); ++i)
        QCOMPARE(back.picture(i).Data, others[i - 1]);
}

QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
