// Picture files as the program reads them: whatever the platform reads, but
// never a BMP whose file ends before its pixel rows.

#include "sti/picturefile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A picture of depth bits (1, 4 and 8 with a grey table, 24 and 32 as true
// colour) whose pixels all differ from what an unwritten buffer tends to hold.
QImage sample(int bits)
{
    const QSize size(37, 23);
    if (bits > 8) {
        QImage image(size, bits == 24 ? QImage::Format_RGB888 : QImage::Format_ARGB32);
        image.fill(qRgba(10, 200, 30, 255));
        return image;
    }
    const QImage::Format format = bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
    QImage image(size, format);
    QList<QRgb> table;
    for (int i = 0; i < (1 << std::min(bits, 8)); ++i)
        table.append(qRgb(i, i, i));
    image.setColorTable(table);
    image.fill(1);
    return image;
}

QByteArray bmpOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image);
    return bytes;
}

} // namespace

class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void refusesBmpCutInItsRows_data();
    void refusesBmpCutInItsRows();
    void readsWholeFilesOfEveryKind_data();
    void readsWholeFilesOfEveryKind();
};

void TestPictureFile::refusesBmpCutInItsRows_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("topDown");
    QTest::addColumn<int>("missing"); // bytes cut off the end; 0: half the pixel rows
    for (int bits : {1, 8, 24, 32}) {
        QTest::addRow("%d bits, one byte short", bits) << bits << false << 1;
        QTest::addRow("%d bits, half the rows", bits) << bits << false << 0;
    }
    QTest::newRow("top-down rows, last row short") << 24 << true << 5;
}

void TestPictureFile::refusesBmpCutInItsRows()
{
    QFETCH(int, bits);
    QFETCH(bool, topDown);
    QFETCH(int, missing);
    QByteArray bytes = bmpOf(sample(bits));
    if (topDown)
        qToLittleEndian(-qFromLittleEndian<std::int32_t>(bytes.constData() + 22),
                        bytes.data() + 22);
    const int pixelsAt = qFromLittleEndian<std::int32_t>(bytes.constData() + 10);
    bytes.chop(missing ? missing : (bytes.size() - pixelsAt) / 2);

    // From memory and from a file alike.
    QBuffer buffer(&bytes);
    QImageReader fromMemory(&buffer);
    QString reason;
    QVERIFY(PictureFile::read(fromMemory, reason).isNull());
    QCOMPARE(reason, QStringLiteral("the file ends before all of its pixels"));

    QTemporaryDir dir;
    QFile file(dir.filePath("cut.bmp"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QImageReader fromFile(file.fileName());
    reason.clear();
    QVERIFY(PictureFile::read(fromFile, reason).isNull());
    QVERIFY(!reason.isEmpty());
}

void TestPictureFile::readsWholeFilesOfEveryKind_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");
    for (int bits : {1, 8, 24, 32})
        QTest::addRow("BMP of %d bits", bits) << bmpOf(sample(bits)) << sample(bits);
    // Bytes after the last row do not matter.
    QTest::newRow("BMP with a tail") << bmpOf(sample(8)) + "tail" << sample(8);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    sample(32).save(&buffer, "png");
    QTest::newRow("PNG") << png << sample(32);
}

void TestPictureFile::readsWholeFilesOfEveryKind()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QString reason;
    const QImage image = PictureFile::read(reader, reason);
    QCOMPARE(reason, QString());
    QCOMPARE(image.size(), expected.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), expected.pixel(x, y));
}

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
