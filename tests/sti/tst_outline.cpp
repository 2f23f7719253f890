// The outline info reads a file through: it accepts and refuses the files the
// document does and reads sizes, offsets, key frames, literal zeros and damage
// alike, on real files, on crafted ones and on cut and corrupted copies.

#include "sti/damage.h"
#include "sti/stioutline.h"
#include "stibytes.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Fixture;

class TestOutline : public QObject
{
    Q_OBJECT
private slots:
    void agreesWithTheDocument_data();
    void agreesWithTheDocument();
};

namespace {

// An unreadable file gives an empty array, which both readers must refuse alike.
QByteArray readSample(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Why outline and document differ on bytes; empty when they agree.
QString difference(const QByteArray &bytes)
{
    Sti document;
    StiOutline outline;
    const bool loaded = load(document, bytes);
    // The outline must accept a file exactly when the document loads it.
    if (outline.read(bytes) != loaded)
        return QStringLiteral("the document %1 the file, the outline does not")
            .arg(loaded ? "reads" : "refuses");
    // Both refused the file, so there is nothing more to compare.
    if (!loaded)
        return {};
    const StiHeader &a = document.Header;
    const StiHeader &b = outline.header();
    if (a.TypeCode != b.TypeCode || a.FileWidth != b.FileWidth || a.FileHeight != b.FileHeight)
        return QStringLiteral("header");
    if (document.count() != outline.count())
        return QStringLiteral("%1 pictures, not %2").arg(outline.count()).arg(document.count());
    if (document.recordsOverlapData() != outline.recordsOverlapData())
        return QStringLiteral("records overlapping the data");
    for (int i = 0; i < document.count(); ++i) {
        const StiPicture &p = document.picture(i);
        const StiOutline::Picture &q = outline.picture(i);
        if (p.Width() != q.width || p.Height() != q.height || p.OffsetX != q.offsetX ||
            p.OffsetY != q.offsetY || p.KeyFrame != q.keyFrame)
            return QStringLiteral("picture %1: size, offsets or key frame").arg(i);
        if (p.literalZeros().size() != outline.literalZeroCount(i))
            return QStringLiteral("picture %1: literal zeros").arg(i);
        // The same damage report is built from each reader, so the outline must find the same
        // stream and page faults as the document.
        const StiDamage::Picture d = StiDamage::ofPicture(document, i);
        const StiDamage::Picture e = StiDamage::ofPicture(outline, i);
        if (!(d.stream == e.stream) || d.pageSizeDisagrees != e.pageSizeDisagrees ||
            d.page.width != e.page.width || d.page.height != e.page.height ||
            d.page.dataBytes != e.page.dataBytes)
            return QStringLiteral("picture %1: damage").arg(i);
    }
    return {};
}

// Taken by value, so each changed copy leaves the caller's file intact.
QByteArray withByte(QByteArray bytes, qsizetype at, char value)
{
    bytes[at] = value;
    return bytes;
}

} // namespace

void TestOutline::agreesWithTheDocument_data()
{
    QTest::addColumn<QByteArray>("file");
    // 0 at column 1 of row 0 is a literal zero; the second stream's rows are
    // one long and one short.
    const Picture zeros{QByteArray("\x03\x05\x00\x07\x00\x81\x02\x01\x02\x00", 10), 4, 2, -3, 5};
    const Picture bad{QByteArray("\x05\x01\x01\x01\x01\x01\x00\x01\x01\x00", 10), 3, 2, 1, 2};
    const Picture tiny{QByteArray("\x82\x00", 2), 2, 1, 0, 0};
    const QByteArray animation = indexedFile(
        Animation, {zeros, tiny, bad}, {record(2, 0x02), record(0, 0x00), record(1, 0x03, 'x')});
    QByteArray announced = indexedFile(MultiPage, {tiny, zeros}, {record(1, 2), record(1, 0)});
    // Writes 32 at byte 48 of the two-picture multi-page file, which is the change the two
    // "announcing records" rows rely on.
    put32(announced, 48, 32);

    QTest::newRow("collection") << indexedFile(MultiPage, {zeros, bad, tiny});
    QTest::newRow("data in reverse order") << indexedFile(MultiPage, {zeros, tiny}, {}, true);
    QTest::newRow("empty picture") << indexedFile(MultiPage, {Picture{{}, 3, 2, 0, 0}, tiny});
    QTest::newRow("animation") << animation;
    QTest::newRow("animation cut into its records") << animation.chopped(8);
    QTest::newRow("collection announcing records") << announced;
    QTest::newRow("collection announcing cut records") << announced.chopped(20);
    QTest::newRow("other type code") << indexedFile(7, {zeros});
    QTest::newRow("no pictures") << indexedFile(MultiPage, {});
    QTest::newRow("negative width") << withByte(indexedFile(MultiPage, {tiny}), 832 + 15, '\x80');
    QTest::newRow("data beyond the file") << indexedFile(MultiPage, {zeros}).chopped(1);
    QTest::newRow("wrong magic") << withByte(indexedFile(MultiPage, {tiny}), 0, 'X');
    QTest::newRow("single page") << singlePage(4, 2, 16, QByteArray(16, '\x11'));
    QTest::newRow("single page, sizes disagree") << singlePage(4, 2, 10, QByteArray(10, '\x11'));
    QTest::newRow("single page cut") << singlePage(4, 2, 16, QByteArray(15, '\x11'));
    QTest::newRow("header only") << header(MultiPage, 0, 1);
    QTest::newRow("nothing") << QByteArray();

    // Sample files are optional: without the variable only the crafted rows run.
    const QDir dir(qEnvironmentVariable("VARNELO_SAMPLES"));
    if (qEnvironmentVariableIsEmpty("VARNELO_SAMPLES"))
        return;
    for (const QString &name : dir.entryList({QStringLiteral("*.sti")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << readSample(dir.filePath(name));
}

// Each file, then copies of it cut at 24 places and with bytes of the header,
// table and data changed.
void TestOutline::agreesWithTheDocument()
{
    QFETCH(QByteArray, file);
    // difference runs a second time only to build the failure message.
    QVERIFY2(difference(file).isEmpty(), qPrintable(difference(file)));
    for (int k = 1; k < 24; ++k) {
        // k runs 1..23, so a 1000-byte file is cut to 41, 83 and so on up to 958 bytes.
        const QByteArray cut = file.left(file.size() * k / 24);
        QVERIFY2(difference(cut).isEmpty(),
                 qPrintable(QStringLiteral("cut to %1: ").arg(cut.size()) + difference(cut)));
    }
    // Fixed offsets into the header, table and first data, plus the middle and seven bytes before
    // the end.
    const qsizetype places[] = {8,
                                9,
                                16,
                                20,
                                22,
                                28,
                                29,
                                48,
                                832,
                                833,
                                836,
                                844,
                                846,
                                848,
                                853,
                                860,
                                880,
                                file.size() / 2,
                                file.size() - 7};
    for (const qsizetype at : places) {
        // Places past a short file are skipped, and so is size - 7 when it turns negative for
        // files under 7 bytes.
        if (at < 0 || at >= file.size())
            continue;
        // Each place is set to 0, 0x7F and 0xFF in turn, one copy each.
        for (const char value : {'\x00', '\x7F', '\xFF'}) {
            const QByteArray changed = withByte(file, at, value);
            QVERIFY2(difference(changed).isEmpty(),
                     qPrintable(QStringLiteral("byte %1 as %2: ").arg(at).arg(int(value)) +
                                difference(changed)));
        }
    }
}

QTEST_GUILESS_MAIN(TestOutline)
#include "tst_outline.moc"
