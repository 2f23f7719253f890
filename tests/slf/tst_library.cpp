// The library layer: the index of the real sample and of crafted libraries,
// entry slices, rewrites that keep every other entry, refused bad input and
// extraction paths, and a rewrite that fails without touching the file.

#include "slf/entrypath.h"
#include "slf/entryreference.h"
#include "slf/library.h"
#include "slffixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>
#endif

using namespace SlfFixture;

namespace {

// Callers must leave four bytes after the offset; the field is read as unsigned, so a patched
// 0xFFFFFFFF stays 4294967295 here.
std::uint32_t get32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(b.constData() + at);
}

// The record of entry i in the table at the end of library bytes.
QByteArray recordOf(const QByteArray &library, int count, int i)
{
    // The table is the last 280 * count bytes, so count must match the file. For example, with
    // count 3 and file size S, record 1 starts at S - 840 + 280 = S - 560.
    return library.mid(library.size() - 280 * count + 280 * i, 280);
}

// The record with offset and length cleared: what a rewrite must keep.
QByteArray fieldsKept(QByteArray record)
{
    // The offset is at byte 256 and the length at 260. A rewrite may move the data, so only these
    // eight bytes may differ; path, state, time and every unused byte must compare equal.
    record.replace(256, 8, QByteArray(8, '\0'));
    return record;
}

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT

private slots:
    void sampleIndexAndSlices();
    void rewriteKeepsOtherEntries_data();
    void rewriteKeepsOtherEntries();
    void replaceWithSameBytesKeepsSample();
    void oldEntriesAndDuplicatesRefused();
    void referencedEntries();
    void badInputRefused_data();
    void badInputRefused();
    void failedRewriteKeepsFile();
    void extractionPath_data();
    void extractionPath();

private:
    // One folder serves every slot and data row, and its files stay until the test object is
    // destroyed, so each test uses its own file name.
    QTemporaryDir m_dir;
};

void TestLibrary::sampleIndexAndSlices()
{
    const QString sample = sampleLibrary();
    if (sample.isEmpty())
        QSKIP("the sample library editor.slf is not there");
    const QByteArray whole = fileBytes(sample);
    Slf::Library library;
    QVERIFY2(library.open(sample), qPrintable(library.errorString()));
    // The sample holds 79 entries, so ADDROOM.STI is index 0 and WINDOW.STI is index 78.
    QCOMPARE(library.count(), 79);
    QCOMPARE(library.index().header().name, QByteArray("EDITOR.SLF"));
    QCOMPARE(library.index().header().path, QByteArray("Editor\\"));
    QCOMPARE(library.index().path(0), QStringLiteral("ADDROOM.STI"));
    QCOMPARE(library.index().path(78), QStringLiteral("WINDOW.STI"));
    QVERIFY(library.index().isSorted());
    // Lookup ignores case and answers with the index in table order.
    QCOMPARE(library.index().find(QStringLiteral("addroom.sti")), 0);
    QCOMPARE(library.index().find(QStringLiteral("window.STI")), 78);
    QCOMPARE(library.index().find(QStringLiteral("NOPE.STI")), -1);

    // Each entry's read is checked against the raw slice at the record's offset and length, so the
    // reader cannot agree with itself by mistake.
    for (int i = 0; i < library.count(); ++i) {
        QVERIFY(library.index().isCurrent(i));
        const Slf::EntryRecord r = library.index().entry(i);
        QByteArray bytes;
        QVERIFY(library.read(i, bytes));
        QCOMPARE(bytes, whole.mid(r.offset, r.length));
        QVERIFY2(bytes.startsWith("STCI"), qPrintable(library.index().path(i)));
        const auto device = library.device(i);
        QVERIFY(device);
        QCOMPARE(device->readAll(), bytes);
    }
}

// Each edit runs twice. With junk, the fixture fills unused header and record bytes with non-zero
// values, so a writer that rebuilds records from their fields alone fails the comparison.
void TestLibrary::rewriteKeepsOtherEntries_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("junk");
    QTest::newRow("replace") << "replace" << false;
    QTest::newRow("replace, junk in unused bytes") << "replace" << true;
    QTest::newRow("add in order") << "add" << false;
    QTest::newRow("add, junk in unused bytes") << "add" << true;
    QTest::newRow("remove") << "remove" << false;
    QTest::newRow("remove, junk in unused bytes") << "remove" << true;
}

// Entries: ALPHA (current), BETA (old), SUB\GAMMA (current). Every edit
// touches one current entry; the others keep data, order and every field
// but their offset, the old entry included.
void TestLibrary::rewriteKeepsOtherEntries()
{
    QFETCH(QString, edit);
    QFETCH(bool, junk);
    const QList<Entry> entries = threeEntries();
    const QByteArray before = library(entries, junk);
    const QString path = m_dir.filePath(QStringLiteral("edit.slf"));
    QVERIFY(writeBytes(path, before));

    Slf::Library lib;
    QVERIFY2(lib.open(path), qPrintable(lib.errorString()));
    // The new data is longer than the old, so every data block after the edited entry must move
    // and its offset change.
    const QByteArray fresh("new bytes, longer than the old ones were");
    // For remove, editedAt stays -1: no record in the new table holds fresh bytes.
    QList<int> kept; // indices into entries, in their new table order
    int editedAt = -1;
    if (edit == QLatin1String("replace")) {
        QVERIFY2(lib.replace(0, fresh), qPrintable(lib.errorString()));
        // ALPHA keeps index 0 with new data; BETA and SUB\GAMMA follow.
        kept = {1, 2};
        editedAt = 0;
    } else if (edit == QLatin1String("add")) {
        // Sorted without regard to case: between BETA and SUB\GAMMA.
        QVERIFY2(lib.add(QStringLiteral("delta.sti"), fresh), qPrintable(lib.errorString()));
        // The new order is ALPHA, BETA, delta.sti, SUB\GAMMA, so the three originals surround the
        // new entry at index 2.
        kept = {0, 1, 2};
        editedAt = 2;
    } else {
        QVERIFY2(lib.remove(0), qPrintable(lib.errorString()));
        // Removing ALPHA leaves BETA at 0 and SUB\GAMMA at 1.
        kept = {1, 2};
    }

    const QByteArray after = fileBytes(path);
    const int count = int(get32(after, 512));
    // Replace gives 2 + 1 = 3 entries, add gives 3 + 1 = 4, and remove gives 2 + 0 = 2.
    QCOMPARE(count, int(kept.size()) + (editedAt >= 0 ? 1 : 0));
    QCOMPARE(int(get32(after, 516)), count - 1); // BETA stays old
    QCOMPARE(lib.count(), count);                // reopened on the new file
    // The header's fields and unused bytes are kept apart from the counts.
    QCOMPARE(after.left(512), before.left(512));
    // This covers the twelve bytes after the two counts: the fields at 520, 522, 524 and 528 and
    // the junk between them.
    QCOMPARE(after.mid(520, 12), before.mid(520, 12));

    int next = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray record = recordOf(after, count, i);
        // The data is sliced straight from the file bytes through the record, independently of the
        // library's reader.
        const QByteArray data = after.mid(get32(record, 256), get32(record, 260));
        QByteArray viaLibrary;
        QVERIFY(lib.read(i, viaLibrary));
        QCOMPARE(viaLibrary, data);
        if (i == editedAt) {
            QCOMPARE(data, fresh);
            // State byte 0 marks a current entry.
            QCOMPARE(int(record.at(264)), 0);
            // The fixture's stamp is a fixed past value, so a fresh stamp compares greater.
            QVERIFY(lib.index().entry(i).time > entries[0].time); // stamped now
            continue;
        }
        const int original = kept.at(next++);
        QCOMPARE(data, entries[original].data);
        // The old file had three records, so recordOf(before, 3, ...) finds the entry's original
        // record.
        QCOMPARE(fieldsKept(record), fieldsKept(recordOf(before, 3, original)));
    }
    // Every kept entry must have been met exactly once, in kept order.
    QCOMPARE(next, kept.size());
    if (edit == QLatin1String("add"))
        QCOMPARE(lib.index().path(2), QStringLiteral("delta.sti"));
}

// The writer lays the data out as the game's libraries do, so an unchanged
// entry written back gives the same file apart from its time stamp.
void TestLibrary::replaceWithSameBytesKeepsSample()
{
    const QString sample = sampleLibrary();
    if (sample.isEmpty())
        QSKIP("the sample library editor.slf is not there");
    const QString path = m_dir.filePath(QStringLiteral("same.slf"));
    QFile::remove(path);
    QVERIFY(QFile::copy(sample, path));
    // QFile::copy carries the sample's permissions over, which may forbid writing; owner read and
    // write lets replace rewrite the copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = fileBytes(sample);

    Slf::Library lib;
    QVERIFY(lib.open(path));
    const int index = lib.index().find(QStringLiteral("OK.STI"));
    QVERIFY(index >= 0);
    QByteArray bytes;
    QVERIFY(lib.read(index, bytes));
    QVERIFY2(lib.replace(index, QByteArray(bytes.constData(), bytes.size())),
             qPrintable(lib.errorString()));
    QByteArray after = fileBytes(path);
    QCOMPARE(after.size(), before.size());
    // Record index starts at size - 280 * (79 - index), and its time field is 268 bytes in. For
    // example, index 78 gives size - 280 + 268 = size - 12.
    const qsizetype timeAt = before.size() - 280 * (79 - index) + 268;
    QVERIFY(after.mid(timeAt, 8) != before.mid(timeAt, 8));
    after.replace(timeAt, 8, before.mid(timeAt, 8));
    // With the stamp restored, the file must match the sample byte for byte.
    QVERIFY(after == before);
}

void TestLibrary::oldEntriesAndDuplicatesRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("refuse.slf"));
    const QByteArray before = library(threeEntries());
    QVERIFY(writeBytes(path, before));
    Slf::Library lib;
    QVERIFY(lib.open(path));
    QCOMPARE(lib.index().find(QStringLiteral("BETA.STI")), -1); // old: not offered
    // Lookup accepts forward slashes and any case for SUB\GAMMA.STI.
    QCOMPARE(lib.index().find(QStringLiteral("sub/gamma.sti")), 2);

    // Entry 1 is BETA, which is old; the refusal names it.
    QVERIFY(!lib.replace(1, "x"));
    QVERIFY(lib.errorString().contains(QStringLiteral("BETA.STI")));
    QVERIFY(!lib.remove(1));
    // A duplicate is refused even when spelled with other case.
    QVERIFY(!lib.add(QStringLiteral("Sub\\Gamma.sti"), "x"));
    QVERIFY(lib.errorString().contains(QStringLiteral("already holds")));
    QVERIFY(!lib.add(QString(), "x"));
    QVERIFY(!lib.add(QStringLiteral("\u4E2D.STI"), "x"));
    // The path field is the record's first 256 bytes and needs a NUL, so 256 characters cannot
    // fit.
    QVERIFY(!lib.add(QString(256, QLatin1Char('A')), "x"));
    // Every refusal above must leave the file byte for byte as it was.
    QCOMPARE(fileBytes(path), before);
}

// A reference is read case-blind, answers with the library's own spelling,
// copies the bytes out of the closed library, and tells a missing or old
// entry from a library that cannot be read.
void TestLibrary::referencedEntries()
{
    const QString path = m_dir.filePath(QStringLiteral("referenced.slf"));
    QVERIFY(writeBytes(path, library(threeEntries())));

    const Slf::ReferencedEntry gamma =
        Slf::readReferencedEntry(Slf::entryReference(path, QStringLiteral("sub\\gamma.sti")));
    QCOMPARE(gamma.outcome, Slf::ReferencedEntry::Read);
    QCOMPARE(gamma.libraryPath, path);
    // The result carries the library's own spelling, not the lowercase one that was asked for.
    QCOMPARE(gamma.entryPath, QStringLiteral("SUB\\GAMMA.STI"));
    QCOMPARE(gamma.bytes, QByteArray(3000, 'g'));

    const Slf::ReferencedEntry beta =
        Slf::readReferencedEntry(Slf::entryReference(path, QStringLiteral("BETA.STI")));
    // An old entry is reported like a missing one, with the requested spelling.
    QCOMPARE(beta.outcome, Slf::ReferencedEntry::NoSuchEntry);
    QCOMPARE(beta.entryPath, QStringLiteral("BETA.STI"));
    QVERIFY(beta.bytes.isEmpty());

    const QString absent = m_dir.filePath(QStringLiteral("absent.slf"));
    const Slf::ReferencedEntry none =
        Slf::readReferencedEntry(Slf::entryReference(absent, QStringLiteral("ALPHA.STI")));
    // A file that cannot be opened is a library failure, with the file's path in the error.
    QCOMPARE(none.outcome, Slf::ReferencedEntry::LibraryFailed);
    QVERIFY2(none.error.contains(QStringLiteral("absent.slf")), qPrintable(none.error));
}

void TestLibrary::badInputRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray good = library(threeEntries());
    // The table starts 3 * 280 = 840 bytes before the end.
    const qsizetype table = good.size() - 3 * 280;
    const auto patched = [&](qsizetype at, std::uint32_t value) {
        QByteArray b = good;
        put32(b, int(at), value);
        return b;
    };

    QTest::newRow("empty file") << QByteArray() << "cut short";
    // One byte short of the 532-byte header.
    QTest::newRow("header cut short") << good.left(531) << "cut short";
    // The table is the file's last bytes: cut short, it shifts onto the data.
    QTest::newRow("end cut short") << good.left(good.size() - 1) << "points outside";
    // Read as signed, 0xFFFFFFFF is -1.
    QTest::newRow("negative count") << patched(512, std::uint32_t(-1)) << "negative";
    // Read as signed, 0x80000000 is the most negative 32-bit value.
    QTest::newRow("negative current count") << patched(516, 0x80000000u) << "negative";
    QTest::newRow("more current than entries") << patched(516, 4) << "out of only";
    QTest::newRow("count beyond the file") << patched(512, 0x7FFFFFFFu) << "does not fit";
    // Here the data is 10 + 8 + 3000 = 3018 bytes, so the file is 4390 bytes. (4390 - 532) / 280 =
    // 13, and 14 records need 3920 bytes, more than the 3858 after the header.
    QTest::newRow("count one too many")
        << patched(512, std::uint32_t((good.size() - 532) / 280 + 1)) << "does not fit";
    QTest::newRow("offset past the table")
        << patched(table + 256, std::uint32_t(table)) << "points outside";
    // ALPHA's length runs from 532 to 5532, past the 4390-byte file.
    QTest::newRow("length past the table") << patched(table + 260, 5000) << "points outside";
    QTest::newRow("offset and length wrap 32 bits")
        << patched(table + 280 + 260, 0xFFFFFFFFu) << "points outside";
    // Offset 100 lies inside the 532-byte header.
    QTest::newRow("data inside the header") << patched(table + 256, 100) << "points outside";
    QByteArray noNul = good;
    // BETA's whole 256-byte path field is filled with no NUL.
    noNul.replace(table + 280, 256, QByteArray(256, 'N'));
    QTest::newRow("path without NUL") << noNul << "without a terminating NUL";
    QByteArray nameNoNul = good;
    // The library name field is header bytes 0 to 255.
    nameNoNul.replace(0, 256, QByteArray(256, 'L'));
    QTest::newRow("library name without NUL") << nameNoNul << "no terminating NUL";
}

void TestLibrary::badInputRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(QStringLiteral("bad.slf"));
    QVERIFY(writeBytes(path, bytes));
    Slf::Library lib;
    QVERIFY(!lib.open(path));
    // The error begins with the file's path and a colon, and it must contain the row's reason.
    QVERIFY2(lib.errorString().startsWith(path + QStringLiteral(": ")),
             qPrintable(lib.errorString()));
    QVERIFY2(lib.errorString().contains(reason), qPrintable(lib.errorString()));
    // A failed open leaves the object closed and empty.
    QVERIFY(!lib.isOpen());
    QCOMPARE(lib.count(), 0);
}

// A file size limit makes the write fail half-way, as a full disk would:
// the library on disk and the open object stay as they were, and no
// temporary file is left behind.
void TestLibrary::failedRewriteKeepsFile()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a limit on the size of files a process writes");
#else
    // Its own folder, so the listing below sees only this test's files.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.slf"));
    QList<Entry> entries = threeEntries();
    // The 64 KiB entry puts the file well past the 16 KiB limit set below, so rewriting it cannot
    // fit.
    entries[2].data = QByteArray(64 * 1024, 'g');
    const QByteArray before = library(entries);
    QVERIFY(writeBytes(path, before));
    Slf::Library lib;
    QVERIFY(lib.open(path));

    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process when the limit is passed; ignoring it turns the
    // over-limit write into an EFBIG error instead.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = lib.replace(0, QByteArray(32 * 1024, 'a'));
    // The limit and the handler are restored before any check, because a failing QVERIFY returns
    // at once and would leave them in force.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY2(lib.errorString().startsWith(path), qPrintable(lib.errorString()));
    // Ignoring SIGXFSZ makes the write fail with EFBIG, whose error text is expected to contain
    // "large".
    QVERIFY2(lib.errorString().contains(QStringLiteral("large")), qPrintable(lib.errorString()));
    QCOMPARE(fileBytes(path), before);
    // Only the original file may remain, so no temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("full.slf")});
    QByteArray bytes;
    // The still-open object must serve the old data from the unchanged file.
    QVERIFY(lib.read(2, bytes));
    QCOMPARE(bytes, entries[2].data);
#endif
}

void TestLibrary::extractionPath_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("plain") << "ADDROOM.STI"
                           << "ADDROOM.STI";
    QTest::newRow("folders") << "SUB\\DIR\\X.STI"
                             << "SUB/DIR/X.STI";
    QTest::newRow("dots inside a name") << "A..B.STI"
                                        << "A..B.STI";
    // Any ".." part is refused, wherever it sits and whichever separator is used.
    QTest::newRow("parent") << "..\\X.STI"
                            << "";
    QTest::newRow("parent in the middle") << "A\\..\\..\\X.STI"
                                          << "";
    QTest::newRow("parent with slashes") << "A/../../X.STI"
                                         << "";
    QTest::newRow("current folder") << ".\\X.STI"
                                    << "";
    QTest::newRow("absolute") << "\\ETC\\X.STI"
                              << "";
    QTest::newRow("absolute with slash") << "/etc/passwd"
                                         << "";
    QTest::newRow("drive") << "C:\\X.STI"
                           << "";
    // A drive letter is refused even without a separator after it.
    QTest::newRow("drive-relative") << "C:X.STI"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
    // A doubled separator makes an empty part, which is refused like an empty path.
    QTest::newRow("empty part") << "A\\\\X.STI"
                                << "";
    QTest::newRow("trailing separator") << "A\\"
                                        << "";
}

void TestLibrary::extractionPath()
{
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    QString reason;
    QCOMPARE(Slf::extractionPath(entry, reason), expected);
    // A reason is given exactly when the path is refused.
    QCOMPARE(reason.isEmpty(), !expected.isEmpty());
}

// Runs the slots with a non-GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
