// The installation: `cmake --install` into a temporary prefix puts every file
// in its place, and a program started from the installed bin folder finds the
// installed standard palette and keeps its settings in the user's folder.

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives the whole file, or an empty array when the file cannot be opened, so a missing file
// compares as empty rather than failing on its own.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Installs once, in initTestCase, into a temporary prefix; every later test reads from that prefix
// and depends on the install having succeeded.
class TestInstall : public QObject
{
    Q_OBJECT

private:
    // The install destination; QTemporaryDir removes it with everything in it when the test object
    // is destroyed.
    QTemporaryDir prefix;
    // Serves as home, configuration and data folder of the probe and of the started program, so
    // nothing they write lands in the real user's folders.
    QTemporaryDir user;

    QString installed(const QString &relative) const { return prefix.filePath(relative); }

    // Settings and data go into the user folder, XDG_DATA_DIRS points at a folder that is never
    // created so the machine's shared data folders cannot supply the palette, offscreen lets the
    // program start without a display, and dropping VARNELO_INI keeps an inherited settings path
    // from redirecting it.
    QProcessEnvironment userEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", user.path());
        env.insert("XDG_CONFIG_HOME", user.filePath("config"));
        env.insert("XDG_DATA_HOME", user.filePath("data"));
        env.insert("XDG_DATA_DIRS", user.filePath("nowhere"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("VARNELO_INI");
        return env;
    }

    // Runs the probe from the installed bin folder; its lines name the
    // standard palette and the settings file it would use.
    QStringList probe() const
    {
        // The probe is copied into the installed bin folder only when it is not there yet, so both
        // probe tests run the same copy.
        const QString copy = installed("bin/install_probe");
        if (!QFile::exists(copy) && !QFile::copy(QStringLiteral(VARNELO_PROBE), copy))
            return {};
        QProcess process;
        process.setProcessEnvironment(userEnvironment());
        process.start(copy, {});
        // A probe that does not finish within the default 30 seconds or exits with a nonzero code
        // yields an empty list, which the callers' size check of 2 reports.
        if (!process.waitForFinished() || process.exitCode() != 0)
            return {};
        // Empty lines are dropped, so the trailing newline of the output adds no third entry.
        return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prefix.isValid());
        QVERIFY(user.isValid());
        QProcess install;
        // Merged channels put cmake's errors into the failure message together with its normal
        // output.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(VARNELO_CMAKE),
                      {"--install", QStringLiteral(VARNELO_BUILD_DIR), "--prefix", prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void files_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "bin/varnelo";
        QTest::newRow("command-line tool") << "bin/varnelo-cli";
        QTest::newRow("standard palette") << "share/varnelo/pals.bin";
        QTest::newRow("desktop entry") << "share/applications/varnelo.desktop";
        QTest::newRow("MIME type") << "share/mime/packages/varnelo.xml";
    }

    void files()
    {
        QFETCH(QString, path);
        const QFileInfo info(installed(path));
        QVERIFY2(info.isFile(), qPrintable(info.filePath()));
        // A size above zero rules out an empty file left where the real one belongs.
        QVERIFY(info.size() > 0);
        if (path.startsWith("bin/"))
            QVERIFY(info.isExecutable());
    }

    void installedFilesMatchSources()
    {
        QCOMPARE(readAll(installed("share/varnelo/pals.bin")),
                 readAll(QStringLiteral(VARNELO_SOURCE_DIR "/resources/pals.bin")));
        QCOMPARE(readAll(installed("share/mime/packages/varnelo.xml")),
                 readAll(QStringLiteral(VARNELO_SOURCE_DIR "/resources/desktop/varnelo-mime.xml")));
    }

    void desktopEntry()
    {
        const QString path = installed("share/applications/varnelo.desktop");
        const QByteArray entry = readAll(path);
        // The newlines on both sides make each check match a whole line, not the start of a longer
        // value.
        QVERIFY(entry.contains("\nExec=varnelo %f\n"));
        QVERIFY(entry.contains("\nIcon=varnelo\n"));
        QVERIFY(entry.contains("\nMimeType=application/x-sti;\n"));
        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        if (validate.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(validate, {path});
        QVERIFY(process.waitForFinished());
        QVERIFY2(process.exitCode() == 0, process.readAll().constData());
    }

    void icons_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        // Seven sizes with two rows each give 14 rows; size 32, for example, checks
        // share/icons/hicolor/32x32/apps/varnelo.png.
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString theme = QStringLiteral("share/icons/hicolor/%1x%1/").arg(size);
            QTest::addRow("program %d", size) << theme + "apps/varnelo.png" << size;
            QTest::addRow("document %d", size) << theme + "mimetypes/application-x-sti.png" << size;
        }
    }

    void icons()
    {
        QFETCH(QString, path);
        QFETCH(int, size);
        const QImage icon(installed(path));
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
    }

    // The lookups of the program, run from the installed bin folder.
    void installedProgramFindsItsPalette()
    {
        const QStringList found = probe();
        QCOMPARE(found.size(), 2);
        // Canonical paths make the comparison hold even if the probe reports the path through a
        // symbolic link or with .. parts.
        QCOMPARE(QFileInfo(found[0]).canonicalFilePath(),
                 QFileInfo(installed("share/varnelo/pals.bin")).canonicalFilePath());
    }

    void installedProgramKeepsSettingsWithTheUser()
    {
        const QStringList found = probe();
        QCOMPARE(found.size(), 2);
        // The trailing slash keeps a sibling folder whose name merely begins with config from
        // passing.
        QVERIFY2(found[1].startsWith(user.filePath("config") + "/"), qPrintable(found[1]));
    }

    // The installed program comes up on the offscreen platform and keeps
    // running until it is stopped.
    void installedProgramStarts()
    {
        QProcess program;
        program.setProcessEnvironment(userEnvironment());
        program.start(installed("bin/varnelo"), {});
        QVERIFY(program.waitForStarted());
        // waitForFinished returns false when the program is still running after three seconds; if
        // it did exit, its error output becomes the failure message.
        QVERIFY2(!program.waitForFinished(3000), program.readAllStandardError().constData());
        program.kill();
        // Waits after the kill so the process has ended before the QProcess object is destroyed.
        program.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
