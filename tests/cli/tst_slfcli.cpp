// varnelo-cli slf: list, extract, pack and replace on the real sample library
// and on crafted ones (unused bytes, old entries, unsafe paths), and library
// entries as sources of info and export.

#include "cli/commands.h"
#include "clirun.h"
#include "slf/library.h"
#include "slf/slffixtures.h"
#include "sti/stibytes.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace SlfFixture;

namespace {

// Every file below folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // QDirIterator with QDir::Files and Subdirectories walks the whole tree, so nested entries
    // such as "SUB/GAMMA.STI" come back with forward slashes relative to folder.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // Sorted so tests can compare against a sorted expected list no matter what order the file
    // system yields.
    files.sort();
    return files;
}

// Callers treat an empty result as the sample being absent and skip, so a missing sample folder
// never fails a test.
QByteArray sampleSti(const char *name)
{
    return fileBytes(QDir(qEnvironmentVariable("VARNELO_SAMPLES")).filePath(QLatin1String(name)));
}

} // namespace

// All slots share one QTemporaryDir made with the object, so files from earlier tests stay; each
// test therefore picks its own names or a per-row subfolder.
class TestSlfCli : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function; a temporary folder that could not be made would otherwise
    // turn every later failure into a confusing file error.
    void init() { QVERIFY(m_dir.isValid()); }
    void sampleExtractAndPack();
    void packWithoutIndex();
    void sampleLibraryHoldsNoDamage();
    void packRelativeFolderWithoutIndex();
    void craftedRoundTripKeepsEverything();
    void unsafePathsRefused_data();
    void unsafePathsRefused();
    void exportUnsafeEntryNames_data();
    void exportUnsafeEntryNames();
    void extractPattern();
    void replaceAndAdd();
    void libraryEntriesAsSources();
    void infoOfEntryMatchesTheFile_data();
    void infoOfEntryMatchesTheFile();
    void badLibraryNamed();
    void wrongCommandLines_data();
    void wrongCommandLines();

private:
    // Every path a test touches goes through here, keeping writes inside the shared temporary
    // folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestSlfCli::sampleExtractAndPack()
{
    const QString sample = sampleLibrary();
    if (sample.isEmpty())
        QSKIP("the sample library editor.slf is not there");
    const Run listed = cli({"slf", "list", sample});
    QCOMPARE(listed.code, 0);
    // The list header gives the library name, its stored path and the counts of all and of current
    // entries; the sample has 79 of each.
    QVERIFY(listed.out.contains("library EDITOR.SLF, path \"Editor\\\", 79 entries, 79 current"));
    // One line ending in ".STI" per entry, so 79 such lines.
    QCOMPARE(listed.out.count(".STI\n"), 79);

    const QString folder = path("editor");
    const Run extracted = cli({"slf", "extract", sample, folder});
    QCOMPARE(extracted.err, QString());
    QCOMPARE(extracted.code, 0);
    Slf::Library library;
    QVERIFY(library.open(sample));
    // Extract writes library.json beside the entries, so it is expected as well as one file per
    // entry.
    QStringList expected{"library.json"};
    for (int i = 0; i < library.count(); ++i) {
        QByteArray slice;
        QVERIFY(library.read(i, slice));
        const QString name = library.index().path(i);
        QVERIFY2(fileBytes(QDir(folder).filePath(name)) == slice, qPrintable(name));
        expected << name;
    }
    expected.sort();
    // Exactly the index and the entries: no stray files and none missing.
    QCOMPARE(filesBelow(folder), expected);

    const QString rebuilt = path("rebuilt.slf");
    QCOMPARE(cli({"slf", "pack", folder, rebuilt}).err, QString());
    // Packing the extracted folder back must give the sample byte for byte, with library.json
    // supplying what the .sti files alone cannot.
    QVERIFY(fileBytes(rebuilt) == fileBytes(sample));
}

// From the .sti files alone: name order, the name and path as given, the
// data and paths of the sample.
void TestSlfCli::packWithoutIndex()
{
    const QString sample = sampleLibrary();
    if (sample.isEmpty())
        QSKIP("the sample library editor.slf is not there");
    const QString folder = path("loose");
    QCOMPARE(cli({"slf", "extract", sample, folder}).code, 0);
    // Without library.json pack has to find the entries by itself; notes.txt checks that a file
    // that is not .sti is left out, since the count must still match.
    QVERIFY(QFile::remove(QDir(folder).filePath("library.json")));
    QVERIFY(writeBytes(QDir(folder).filePath("notes.txt"), "not a sprite"));
    const QString rebuilt = path("loose.slf");
    QCOMPARE(cli({"slf", "pack", "--name=EDITOR.SLF", "--path=Editor", folder, rebuilt}).err,
             QString());

    Slf::Library original;
    Slf::Library packed;
    QVERIFY(original.open(sample));
    QVERIFY(packed.open(rebuilt));
    // Only the leading 512 header bytes are compared, which is where the name and path from the
    // options end up.
    QCOMPARE(packed.index().headerBytes().left(512), original.index().headerBytes().left(512));
    QCOMPARE(packed.count(), original.count());
    for (int i = 0; i < original.count(); ++i) {
        QCOMPARE(packed.index().path(i), original.index().path(i));
        QByteArray a;
        QByteArray b;
        QVERIFY(original.read(i, a) && packed.read(i, b));
        QCOMPARE(b, a);
    }
}

// The game's own sprites are read as the game reads them: none is damage.
void TestSlfCli::sampleLibraryHoldsNoDamage()
{
    const QString sample = sampleLibrary();
    if (sample.isEmpty())
        QSKIP("the sample library editor.slf is not there");
    const Run info = cli({"info", sample});
    QCOMPARE(info.code, 0);
    // One "type code" line per entry shows info read all 79 entries.
    QCOMPARE(info.out.count(": type code "), 79);
    QVERIFY2(!info.out.contains("damage"), qPrintable(info.out));
    // With --strict any damage would end the export with an error, so empty stderr and 79 folders
    // mean every sprite came through.
    const Run exported = cli({"export", "--strict", sample, path("strict")});
    QCOMPARE(exported.err, QString());
    QCOMPARE(QDir(path("strict")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 79);
}

// A folder named relative to the working folder, without library.json: its
// .sti files, in folders too, are found where they are.
void TestSlfCli::packRelativeFolderWithoutIndex()
{
    // The first and third fixture entries; the third sits in a folder and checks that pack finds
    // files below subfolders.
    const QList<Entry> entries{threeEntries()[0], threeEntries()[2]};
    QVERIFY(writeBytes(path("two.slf"), library(entries)));
    QCOMPARE(cli({"slf", "extract", path("two.slf"), path("rel")}).code, 0);
    QVERIFY(QFile::remove(path("rel/library.json")));
    const QString before = QDir::currentPath();
    // The working folder is changed so that "rel" and "rel.slf" are relative names.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const Run r = cli({"slf", "pack", "rel", "rel.slf"});
    // Restored before any check, since a failing QCOMPARE returns at once and would leave later
    // tests in the wrong working folder.
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    Slf::Library packed;
    QVERIFY(packed.open(path("rel.slf")));
    QCOMPARE(packed.count(), 2);
    // Entries are ordered by name, and a file in a folder is stored with a backslash separator.
    QCOMPARE(packed.index().path(0), QString("ALPHA.STI"));
    QCOMPARE(packed.index().path(1), QString("SUB\\GAMMA.STI"));
    QByteArray gamma;
    QVERIFY(packed.read(1, gamma));
    QCOMPARE(gamma, entries[1].data);
}

// Non-zero unused bytes, an old entry sharing a current one's name, an entry
// in a folder: extract and pack give the same bytes.
void TestSlfCli::craftedRoundTripKeepsEverything()
{
    QList<Entry> entries = threeEntries();
    // Inserted at position 1, so the GAMMA entry moves from index 2 to index 3, which is why
    // entries[3] is read below.
    entries.insert(1, {"ALPHA.STI", "an older alpha", 2, 0x0123456789ABCDEFull});
    const QByteArray original = library(entries, true);
    QVERIFY(writeBytes(path("crafted.slf"), original));
    const QString folder = path("crafted");
    const Run extracted = cli({"slf", "extract", path("crafted.slf"), folder});
    QCOMPARE(extracted.err, QString());
    // Of the two ALPHA.STI entries, the file on disk holds the current one's data.
    QCOMPARE(fileBytes(QDir(folder).filePath("ALPHA.STI")), QByteArray("alpha data"));
    QCOMPARE(fileBytes(QDir(folder).filePath("SUB/GAMMA.STI")), entries[3].data);
    QCOMPARE(cli({"slf", "pack", folder, path("again.slf")}).err, QString());
    // Byte identity shows the older entry and everything else came back through the extracted
    // folder.
    QVERIFY(fileBytes(path("again.slf")) == original);
}

void TestSlfCli::unsafePathsRefused_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("reason");
    // Each row gives a raw entry name and a word that must appear in the error.
    QTest::newRow("parent") << QByteArray("..\\EVIL.STI") << "leads out";
    QTest::newRow("deep parent") << QByteArray("A\\..\\..\\EVIL.STI") << "leads out";
    QTest::newRow("absolute") << QByteArray("\\EVIL.STI") << "absolute";
    QTest::newRow("drive") << QByteArray("C:\\EVIL.STI") << "drive";
    QTest::newRow("empty name") << QByteArray("") << "empty name";
    QTest::newRow("overwrites the index") << QByteArray("LIBRARY.JSON") << "index";
}

// The unsafe entry is refused with its reason, the safe one extracted, nothing
// written outside the folder and no index for a library that cannot come back.
void TestSlfCli::unsafePathsRefused()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, reason);
    // Each row gets its own folder named after its data tag, so rows cannot see each other's
    // files.
    const QString base = path(QString::fromLatin1(QTest::currentDataTag()));
    // The output is two folders deep so that names climbing one or two levels would still land
    // inside base, where the final listing would show them.
    const QString folder = base + "/inner/out";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(base + "/evil.slf", library({{"GOOD.STI", "good"}, {entry, "evil"}})));
    const Run r = cli({"slf", "extract", base + "/evil.slf", folder});
    // Exit code 1 even though the good entry was written.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("evil.slf: entry 1: ") && r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(filesBelow(folder), QStringList{"GOOD.STI"});
    // No EVIL.STI anywhere under base and no library.json, since a library with a refused entry
    // could not be packed back.
    QCOMPARE(filesBelow(base), (QStringList{"evil.slf", "inner/out/GOOD.STI"}));
}

void TestSlfCli::exportUnsafeEntryNames_data()
{
    // Each row gives the raw entry name, the folder it must be exported under and a word of the
    // message.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    // The base name of "...sti" is "..": the folder above the destination.
    QTest::newRow("parent") << QByteArray("...sti") << "__"
                            << "leads out";
    // The base name of "..sti" is ".", the folder itself, so it is written as "_"; likewise
    // "C:.STI" gives "C:" and then "C_".
    QTest::newRow("this folder") << QByteArray("..sti") << "_"
                                 << "leads out";
    QTest::newRow("empty") << QByteArray(".sti") << "_"
                           << "empty name";
    QTest::newRow("parent in a folder") << QByteArray("SUB\\...STI") << "__"
                                        << "leads out";
    QTest::newRow("drive") << QByteArray("C:.STI") << "C_"
                           << "drive";
    QTest::newRow("stream") << QByteArray("A:B.STI") << "A_B"
                            << "drive or stream";
    QTest::newRow("newline") << QByteArray("A\nB.STI") << "A_B"
                             << "control character";
    QTest::newRow("tab") << QByteArray("\tX.STI") << "_X"
                         << "control character";
    QTest::newRow("escape") << QByteArray("E\x1b.STI") << "E_"
                            << "control character";
    // Only the part after the last backslash counts: ".STI" has an empty base name, so "_".
    QTest::newRow("back slashes only") << QByteArray("..\\.STI") << "_"
                                       << "empty name";
}

// Each entry of a library becomes a folder inside the destination named
// after it: a name that would lead elsewhere, or hold characters no file name
// should, is exported under a safe name, said in a message. Nothing lands
// outside the destination.
void TestSlfCli::exportUnsafeEntryNames()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    // One small valid sprite built by the fixture, used for both entries so the renamed one
    // exports exactly like the good one.
    const QByteArray sti =
        Fixture::indexedFile(MultiPage, {{Fixture::literalRow(3, 7), 3, 1, 0, 0}});
    // The "export " prefix keeps these folders apart from those of unsafePathsRefused, whose rows
    // share tags such as "parent" and "drive".
    const QString base = path("export " + QString::fromLatin1(QTest::currentDataTag()));
    const QString out = base + "/inner/out";
    QVERIFY(QDir().mkpath(out));
    QVERIFY(writeBytes(base + "/evil.slf", library({{"GOOD.STI", sti}, {entry, sti}})));

    const Run r = cli({"export", base + "/evil.slf", out});
    // Unlike extract, export does not fail on such a name: it renames and goes on with code 0.
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains("is written as \"" + folder + "\"") && r.err.contains(reason),
             qPrintable(r.err));
    // One renamed entry gives one message, on one line.
    QCOMPARE(r.err.count('\n'), 1); // one message, on one line
    QStringList expected{"evil.slf"};
    // Each exported entry is a folder of the same three files, under GOOD and under the
    // replacement name.
    for (const QString &name : {QStringLiteral("GOOD"), folder})
        for (const char *file : {"manifest.json", "palette.act", "picture_0000.png"})
            expected << QStringLiteral("inner/out/%1/%2").arg(name, QLatin1String(file));
    expected.sort();
    QCOMPARE(filesBelow(base), expected);
    // Importing the renamed folder must give back the original sprite byte for byte, so the rename
    // touches only the folder name.
    QCOMPARE(cli({"import", out + "/" + folder, base + "/back.sti"}).code, 0);
    QVERIFY(fileBytes(base + "/back.sti") == sti);
}

void TestSlfCli::extractPattern()
{
    QVERIFY(writeBytes(path("p.slf"), library(threeEntries())));
    const Run r = cli({"slf", "extract", path("p.slf"), path("p"), "sub/*.sti"});
    QCOMPARE(r.err, QString());
    QCOMPARE(filesBelow(path("p")), QStringList{"SUB/GAMMA.STI"});
    // Old entries are not offered, whatever the pattern.
    QCOMPARE(cli({"slf", "extract", path("p.slf"), path("q"), "BETA*"}).code, 0);
    QCOMPARE(filesBelow(path("q")), QStringList());
}

void TestSlfCli::replaceAndAdd()
{
    const QList<Entry> entries = threeEntries();
    QVERIFY(writeBytes(path("r.slf"), library(entries)));
    QVERIFY(writeBytes(path("new.sti"), "replacement"));
    // Names are matched case-insensitively; the message echoes the name as typed, and 11 is the
    // length of "replacement".
    Run r = cli({"slf", "replace", path("r.slf"), "sub\\gamma.sti", path("new.sti")});
    QCOMPARE(r.err, QString());
    QVERIFY(r.out.contains("replaced sub\\gamma.sti (11 bytes)"));
    // A name with no current entry is added, appended after the existing ones at index 3.
    r = cli({"slf", "replace", path("r.slf"), "ZETA.STI", path("new.sti")});
    QVERIFY(r.out.contains("added ZETA.STI"));

    Slf::Library lib;
    QVERIFY(lib.open(path("r.slf")));
    QCOMPARE(lib.count(), 4);
    // Index 1 keeps its old data, index 2 holds the replacement and index 3 the added entry.
    const QList<QByteArray> data{"alpha data", "old beta", "replacement", "replacement"};
    for (int i = 0; i < 4; ++i) {
        QByteArray bytes;
        QVERIFY(lib.read(i, bytes));
        QCOMPARE(bytes, data[i]);
    }
    QCOMPARE(lib.index().path(3), QStringLiteral("ZETA.STI"));

    // An old entry is not replaced but a current one of its name is added;
    // a missing file changes nothing.
    const QByteArray before = fileBytes(path("r.slf"));
    // ALPHA.STI is a current entry, but the source file does not exist, so the command fails.
    r = cli({"slf", "replace", path("r.slf"), "ALPHA.STI", path("missing.sti")});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("missing.sti"));
    // A failed replace leaves the library byte for byte as it was.
    QCOMPARE(fileBytes(path("r.slf")), before);
}

void TestSlfCli::libraryEntriesAsSources()
{
    const QByteArray bullet = sampleSti("bullet_tracer.sti");
    const QByteArray scroll = sampleSti("scroll-bar.sti");
    if (bullet.isEmpty() || scroll.isEmpty())
        QSKIP("the sample STI files are not there");
    // README.TXT is not a sprite: info and export must pass over it without error.
    QVERIFY(writeBytes(path("two.slf"), library({{"FX\\BULLET.STI", bullet},
                                                 {"README.TXT", "text, not a sprite"},
                                                 {"SCROLL.STI", scroll}})));
    QVERIFY(writeBytes(path("bullet.sti"), bullet));

    // "LIB:ENTRY" names one entry; the lowercase name still finds FX\\BULLET.STI.
    Run one = cli({"info", "--json", path("two.slf") + ":fx\\bullet.sti"});
    Run loose = cli({"info", "--json", path("bullet.sti")});
    QCOMPARE(one.code, 0);
    const QJsonArray a = QJsonDocument::fromJson(one.out.toUtf8()).array();
    const QJsonArray b = QJsonDocument::fromJson(loose.out.toUtf8()).array();
    QCOMPARE(a.size(), 1);
    // Only "pictures" is compared since other fields, such as the file name, differ between the
    // two sources.
    QCOMPARE(a[0]["pictures"], b[0]["pictures"]);

    const Run all = cli({"info", path("two.slf")});
    QCOMPARE(all.code, 0);
    // Whole-library info labels each sprite as LIB:ENTRY with the stored name.
    QVERIFY(all.out.contains("two.slf:FX\\BULLET.STI: type code"));
    QVERIFY(all.out.contains("two.slf:SCROLL.STI: type code"));
    QVERIFY(!all.out.contains("README"));

    const Run exported = cli({"export", path("two.slf"), path("exported")});
    QCOMPARE(exported.err, QString());
    // The export folder takes the entry's base name, so FX\\BULLET.STI becomes BULLET.
    QVERIFY(QFile::exists(path("exported/BULLET/manifest.json")));
    QVERIFY(QFile::exists(path("exported/SCROLL/manifest.json")));
    QCOMPARE(cli({"import", path("exported/BULLET"), path("b.sti")}).code, 0);
    QVERIFY(fileBytes(path("b.sti")) == bullet);

    // A missing entry gives exit code 1 and an error, but the next operand is still described.
    const Run missing = cli({"info", path("two.slf") + ":NOPE.STI", path("bullet.sti")});
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.contains("holds no entry NOPE.STI"));
    QVERIFY(missing.out.contains("bullet.sti: type code"));
}

void TestSlfCli::infoOfEntryMatchesTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    using namespace Fixture;
    // Rows one pixel too long and one too short, an animation's key frames,
    // and a single page whose size fields disagree.
    const Picture damaged{QByteArray("\x05\x01\x01\x01\x01\x01\x00\x01\x01\x00", 10), 3, 2, 1, 2};
    const Picture zeros{QByteArray("\x03\x05\x00\x07\x00\x81\x02\x01\x02\x00", 10), 4, 2, -3, 5};
    // Each row is a whole .sti file, stored in a library and on disk in the test.
    QTest::newRow("damaged collection") << indexedFile(MultiPage, {zeros, damaged});
    QTest::newRow("animation") << indexedFile(Animation, {zeros, zeros},
                                              {record(1, 2), record(1, 0)});
    QTest::newRow("animation cut into its records")
        << indexedFile(Animation, {zeros, zeros}, {record(1, 2), record(1, 0)}).chopped(8);
    QTest::newRow("single page") << singlePage(4, 2, 10, QByteArray(10, '\x11'));
    // Sample files are added only when present, so the crafted rows run even without the samples.
    for (const char *name : {"bullet_tracer.sti", "scroll-bar.sti", "flam_exp.sti", "hugefont.sti"})
        if (const QByteArray bytes = sampleSti(name); !bytes.isEmpty())
            QTest::newRow(name) << bytes;
}

// info of an entry, as LIB.slf:ENTRY and within the whole library, says what
// info of the same file on disk says, but for its name.
void TestSlfCli::infoOfEntryMatchesTheFile()
{
    QFETCH(QByteArray, file);
    // The same bytes under two names, one inside a folder, to check both naming forms.
    QVERIFY(writeBytes(path("one.slf"), library({{"A\\SPRITE.STI", file}, {"B.STI", file}})));
    QVERIFY(writeBytes(path("sprite.sti"), file));
    const QString entry = path("one.slf") + ":A\\SPRITE.STI";

    const Run loose = cli({"info", path("sprite.sti")});
    QCOMPARE(loose.code, 0);
    // Dropping the loose file's path leaves the text after the name, which is expected to be
    // identical for the entry.
    const QString lines = loose.out.mid(path("sprite.sti").size());
    QVERIFY(lines.startsWith(": type code "));
    QCOMPARE(cli({"info", entry}).out, entry + lines);
    // The whole library prints each entry in index order, each with the same lines.
    QCOMPARE(cli({"info", path("one.slf")}).out,
             entry + lines + path("one.slf") + ":B.STI" + lines);

    QJsonArray json = QJsonDocument::fromJson(cli({"info", "--json", entry}).out.toUtf8()).array();
    QJsonArray looseJson =
        QJsonDocument::fromJson(cli({"info", "--json", path("sprite.sti")}).out.toUtf8()).array();
    QCOMPARE(json.size(), 1);
    // The JSON "file" field holds the LIB:ENTRY form.
    QCOMPARE(json[0].toObject()["file"].toString(), entry);
    QJsonObject a = json[0].toObject();
    QJsonObject b = looseJson[0].toObject();
    // The file name is the only expected difference, so it is removed from both before comparing.
    a.remove("file");
    b.remove("file");
    QCOMPARE(a, b);
}

void TestSlfCli::badLibraryNamed()
{
    // 100 bytes is too short to be a library; each command must say so naming the file.
    QVERIFY(writeBytes(path("short.slf"), QByteArray(100, '\0')));
    for (const QStringList &args :
         {QStringList{"slf", "list", path("short.slf")}, QStringList{"info", path("short.slf")},
          QStringList{"slf", "extract", path("short.slf"), path("x")}}) {
        const Run r = cli(args);
        // Code 1 for a bad input file, not the usage error code.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(path("short.slf") + ": cut short"), qPrintable(r.err));
    }
}

void TestSlfCli::wrongCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row is a command line that must be rejected before any file is opened.
    QTest::newRow("no subcommand") << QStringList{"slf"};
    QTest::newRow("unknown subcommand") << QStringList{"slf", "shred", "a.slf"};
    QTest::newRow("list without LIB") << QStringList{"slf", "list"};
    QTest::newRow("extract without DIR") << QStringList{"slf", "extract", "a.slf"};
    QTest::newRow("pack with one operand") << QStringList{"slf", "pack", "dir"};
    QTest::newRow("replace without FILE") << QStringList{"slf", "replace", "a.slf", "X.STI"};
    QTest::newRow("unknown option") << QStringList{"slf", "list", "--all", "a.slf"};
    // --name belongs to pack only, so list refuses it.
    QTest::newRow("name outside pack") << QStringList{"slf", "list", "--name=X", "a.slf"};
}

void TestSlfCli::wrongCommandLines()
{
    QFETCH(QStringList, arguments);
    const Run r = cli(arguments);
    // A usage error has its own exit code, distinct from the code 1 given for bad input files.
    QCOMPARE(r.code, int(Cli::UsageError));
    QVERIFY(r.err.contains("Usage:"));
}

// GUI-less main: the tests need no GUI application object.
QTEST_GUILESS_MAIN(TestSlfCli)
#include "tst_slfcli.moc"
