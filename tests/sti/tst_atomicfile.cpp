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

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
