// Whole-file writes: the old file survives every failure, a full disk
// included, and the failure says why.

#include "sti/atomicfile.h"
#include "support/fullfilesystem.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheFileWhole();
    void writerFailureKeepsTheOldFile();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void unwritableFolderSaysWhy();
    void writeAllTellsEachFile();
    void writeAllOnFullDiskKeepsWhatFailed();
};

void TestAtomicFile::replacesTheFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    QVERIFY(AtomicFile::write(path, pattern(100000)));
    QCOMPARE(readAll(path), pattern(100000));
    // A writer may go back and fill in what it reserved.
    QString reason = QStringLiteral("stale");
    QVERIFY(AtomicFile::write(
        path,
        [](QIODevice &out) {
            return out.write(QByteArray(4, '\0')) == 4 && out.write("tail") == 4 && out.seek(0) &&
                   out.write("head") == 4;
        },
        &reason));
    QCOMPARE(readAll(path), QByteArray("headtail"));
    QCOMPARE(reason, QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bin"});
}

void TestAtomicFile::writerFailureKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    QVERIFY(AtomicFile::write(path, QByteArrayView("old contents")));
    QString reason = QStringLiteral("stale");
    QVERIFY(!AtomicFile::write(
        path, [](QIODevice &out) { return out.write(pattern(50000)) == 50000 && false; }, &reason));
    QCOMPARE(readAll(path), QByteArray("old contents"));
    // Nothing went wrong on the device: the writer's own reason is the caller's.
    QCOMPARE(reason, QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bin"});
}

void TestAtomicFile::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    // Below the device's 16 KiB buffer every byte waits for the final flush,
    // which the platform's commit does not check.
    QTest::newRow("small into buffer") << 3000 << 5000;
    QTest::newRow("one byte") << 10 << 1;
    QTest::newRow("larger than the buffer") << 20000 << 70000;
    QTest::newRow("larger than the disk") << 1000 << 400000;
}

void TestAtomicFile::fullDiskKeepsTheOldFile()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    FullFileSystem disk;
    if (const QString why = disk.mount(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString path = disk.filePath(QStringLiteral("old.bin"));
    const QByteArray old = pattern(oldSize);
    QVERIFY(disk.put(QStringLiteral("old.bin"), old));
    QVERIFY(disk.fill());

    QString reason;
    QVERIFY(!AtomicFile::write(path, QByteArray(newSize, 'n'), &reason));
    QCOMPARE(readAll(path), old);
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(disk.entries(), QStringList{"old.bin"});
}

void TestAtomicFile::unwritableFolderSaysWhy()
{
    QString reason;
    QVERIFY(!AtomicFile::write(QStringLiteral("/nonexistent-folder/a.bin"), QByteArrayView("x"),
                               &reason));
    QVERIFY2(!reason.isEmpty() && !reason.contains(QLatin1String("Unknown")), qPrintable(reason));
}

// Several files at once: each is written or keeps its old contents, and
// each failure is told on its own.
void TestAtomicFile::writeAllTellsEachFile()
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.bin"));
    QVERIFY(AtomicFile::write(old, QByteArrayView("old contents")));
    const QByteArray big = pattern(300000);
    const std::vector<QString> reasons = AtomicFile::writeAll({
        {dir.filePath(QStringLiteral("new.bin")), big},
        {dir.filePath(QStringLiteral("missing/a.bin")), QByteArrayView("x")},
        {old, QByteArrayView("new contents")},
        {dir.filePath(QStringLiteral("empty.bin")), QByteArrayView()},
    });
    QCOMPARE(reasons.size(), std::size_t(4));
    QCOMPARE(reasons[0], QString());
    QVERIFY2(!reasons[1].isEmpty(), "a file that cannot be written says so");
    QCOMPARE(reasons[2], QString());
    QCOMPARE(reasons[3], QString());
    QCOMPARE(readAll(dir.filePath(QStringLiteral("new.bin"))), big);
    QCOMPARE(readAll(old), QByteArray("new contents"));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("empty.bin"))), QByteArray());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"empty.bin", "new.bin", "old.bin"}));
}

// The disk fills up part way: the files before are written, the one that did
// not fit keeps its old contents (or, new, is not there) and says why, and no
// temporary file stays.
void TestAtomicFile::writeAllOnFullDiskKeepsWhatFailed()
{
    FullFileSystem disk;
    if (const QString why = disk.mount(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QByteArray old = pattern(1000);
    QVERIFY(disk.put(QStringLiteral("b.bin"), old));
    const std::vector<QString> reasons = AtomicFile::writeAll({
        {disk.filePath(QStringLiteral("a.bin")), pattern(20000)},
        {disk.filePath(QStringLiteral("b.bin")), pattern(400000)},
        {disk.filePath(QStringLiteral("c.bin")), pattern(400000)},
    });
    QCOMPARE(reasons[0], QString());
    QCOMPARE(reasons[1], QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(reasons[2], QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(readAll(disk.filePath(QStringLiteral("a.bin"))), pattern(20000));
    QCOMPARE(readAll(disk.filePath(QStringLiteral("b.bin"))), old);
    QCOMPARE(disk.entries(), (QStringList{"a.bin", "b.bin"}));
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
