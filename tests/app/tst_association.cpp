// The freedesktop registration of STI files: what registering writes into the
// user's XDG folders, what unregistering takes away again, and how the state is
// read. Every test works in temporary XDG_CONFIG_HOME and XDG_DATA_HOME folders.

#include "desktop/association.h"
#include "support/fullfilesystem.h"
#include "support/xdghome.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// init gives every test a fresh temporary XDG home and cleanup drops it, so registrations, lists
// and blocking files never reach the next test.
class TestAssociation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryXdgHome> home;
    QString programPath;

    // The first text becomes the comment of the MIME type written into the MIME package.
    FileAssociation association{QStringLiteral("JA2 STI-Bilddatei"), QStringLiteral("Ö&ffnen")};

    QString config() const { return home->config(); }
    QString data() const { return home->data(); }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryXdgHome>();
        QVERIFY(home->isValid());
        // A program folder with a blank in it, as under "Program Files".
        programPath = home->filePath(QStringLiteral("my programs/varnelo"));
    }

    void cleanup() { home.reset(); }

    // All three paths follow the temporary XDG folders: the list under the config home, the
    // desktop entry and the MIME package under the data home.
    void paths()
    {
        QCOMPARE(FileAssociation::mimeAppsListPath(), config() + "/mimeapps.list");
        QCOMPARE(FileAssociation::desktopEntryPath(), data() + "/applications/varnelo.desktop");
        QCOMPARE(FileAssociation::mimePackagePath(), data() + "/mime/packages/varnelo.xml");
    }

    // Registering with no list present writes all three files. The desktop entry quotes the
    // program path because of its blank, the MIME package recognises the type by a magic string at
    // offset 0 and by the .sti glob, and the new list holds only the default section.
    void registerWritesTypeProgramAndDefault()
    {
        QVERIFY(!association.isRegistered());
        const FileAssociation::Result result = association.registerProgram(programPath);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(association.isRegistered());

        const QString entry = QString::fromUtf8(readAll(FileAssociation::desktopEntryPath()));
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        QVERIFY2(entry.contains("\nExec=\"" + programPath + "\" %f\n"), qPrintable(entry));
        QVERIFY(entry.contains("\nMimeType=application/x-sti;\n"));
        QVERIFY(entry.contains("\nType=Application\n"));
        QVERIFY(entry.contains("\nName=Varnelo\n"));

        const QString mime = QString::fromUtf8(readAll(FileAssociation::mimePackagePath()));
        QVERIFY(mime.contains("<mime-type type=\"application/x-sti\">"));
        QVERIFY(mime.contains("<comment>JA2 STI-Bilddatei</comment>"));
        QVERIFY(mime.contains("<match type=\"string\" value=\"STCI\" offset=\"0\"/>"));
        QVERIFY(mime.contains("<glob pattern=\"*.sti\""));

        QCOMPARE(readAll(FileAssociation::mimeAppsListPath()),
                 QByteArray("[Default Applications]\napplication/x-sti=varnelo.desktop;\n"));
    }

    // The user's mimeapps.list before registering, after it, and after
    // unregistering again: everything that is not ours stays as it was.
    void registerAndUnregister_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("registered");
        QTest::addColumn<QByteArray>("unregistered");
        QTest::addColumn<bool>("fileRemains");

        // With no list before, registering creates it and unregistering deletes it again, since
        // nothing else would remain in it.
        QTest::newRow("no file") << QByteArray()
                                 << QByteArray("[Default Applications]\n"
                                               "application/x-sti=varnelo.desktop;\n")
                                 << QByteArray() << false;
        // Our line goes at the end of the existing default section, before its blank separator
        // line, and the other sections stay byte for byte.
        QTest::newRow("other types and sections kept")
            << QByteArray("[Added Associations]\nimage/png=gimp.desktop;\n\n"
                          "[Default Applications]\ntext/plain=gedit.desktop;\n\n"
                          "[Removed Associations]\ntext/html=firefox.desktop;\n")
            << QByteArray("[Added Associations]\nimage/png=gimp.desktop;\n\n"
                          "[Default Applications]\ntext/plain=gedit.desktop;\n"
                          "application/x-sti=varnelo.desktop;\n\n"
                          "[Removed Associations]\ntext/html=firefox.desktop;\n")
            << QByteArray("[Added Associations]\nimage/png=gimp.desktop;\n\n"
                          "[Default Applications]\ntext/plain=gedit.desktop;\n\n"
                          "[Removed Associations]\ntext/html=firefox.desktop;\n")
            << true;
        // Another program's default moves to second place and gets the first place back after
        // unregistering.
        QTest::newRow("another program's default taken over")
            << QByteArray("[Default Applications]\napplication/x-sti=other.desktop;\n")
            << QByteArray("[Default Applications]\n"
                          "application/x-sti=varnelo.desktop;other.desktop;\n")
            << QByteArray("[Default Applications]\napplication/x-sti=other.desktop;\n") << true;
        // An existing second-place entry of ours moves to the front; unregistering removes it
        // entirely rather than restoring it to second place.
        QTest::newRow("already second choice")
            << QByteArray("[Default Applications]\n"
                          "application/x-sti=other.desktop;varnelo.desktop;\n")
            << QByteArray("[Default Applications]\n"
                          "application/x-sti=varnelo.desktop;other.desktop;\n")
            << QByteArray("[Default Applications]\napplication/x-sti=other.desktop;\n") << true;
        // A missing default section is appended after the others, separated by one blank line.
        QTest::newRow("section added after others")
            << QByteArray("[Added Associations]\nimage/png=gimp.desktop;\n")
            << QByteArray("[Added Associations]\nimage/png=gimp.desktop;\n\n"
                          "[Default Applications]\napplication/x-sti=varnelo.desktop;\n")
            << QByteArray("[Added Associations]\nimage/png=gimp.desktop;\n") << true;
        // Comments and the blanks around "=" in foreign lines are left as they are.
        QTest::newRow("comments and spacing kept")
            << QByteArray("# my defaults\n[Default Applications]\n"
                          "text/plain = gedit.desktop\n")
            << QByteArray("# my defaults\n[Default Applications]\n"
                          "text/plain = gedit.desktop\napplication/x-sti=varnelo.desktop;\n")
            << QByteArray("# my defaults\n[Default Applications]\n"
                          "text/plain = gedit.desktop\n")
            << true;
    }

    void registerAndUnregister()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, registered);
        QFETCH(QByteArray, unregistered);
        QFETCH(bool, fileRemains);
        const QString list = FileAssociation::mimeAppsListPath();
        // An empty before value means no list at all, so the "no file" row starts without one.
        if (!before.isEmpty())
            writeAll(list, before);

        QVERIFY(association.registerProgram(programPath).ok);
        QVERIFY(association.isRegistered());
        QCOMPARE(readAll(list), registered);

        const FileAssociation::Result result = association.unregister();
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(!association.isRegistered());
        // fileRemains tells whether unregistering must delete the list or keep it with the foreign
        // entries.
        QCOMPARE(QFile::exists(list), fileRemains);
        QCOMPARE(readAll(list), unregistered);
        QVERIFY(!QFile::exists(FileAssociation::desktopEntryPath()));
        QVERIFY(!QFile::exists(FileAssociation::mimePackagePath()));
    }

    // Unregistering when nothing is registered still succeeds and leaves another program's default
    // untouched.
    void unregisterWithoutRegistrationIsSilent()
    {
        const QByteArray other("[Default Applications]\napplication/x-sti=other.desktop;\n");
        writeAll(FileAssociation::mimeAppsListPath(), other);
        const FileAssociation::Result result = association.unregister();
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(readAll(FileAssociation::mimeAppsListPath()), other);
    }

    // The type counts as registered only when our entry comes first for exactly this type in the
    // default section. A missing trailing semicolon still counts, an added association does not,
    // and the longer type name application/x-stix must not match as a prefix.
    void state_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("registered");

        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("ours") << QByteArray("[Default Applications]\n"
                                            "application/x-sti=varnelo.desktop;\n")
                              << true;
        QTest::newRow("ours first of two")
            << QByteArray("[Default Applications]\napplication/x-sti=varnelo.desktop;b.desktop\n")
            << true;
        QTest::newRow("another program") << QByteArray("[Default Applications]\n"
                                                       "application/x-sti=other.desktop;\n")
                                         << false;
        QTest::newRow("ours only second")
            << QByteArray("[Default Applications]\n"
                          "application/x-sti=other.desktop;varnelo.desktop;\n")
            << false;
        QTest::newRow("only an added association")
            << QByteArray("[Added Associations]\napplication/x-sti=varnelo.desktop;\n") << false;
        QTest::newRow("another type") << QByteArray("[Default Applications]\n"
                                                    "application/x-stix=varnelo.desktop;\n")
                                      << false;
    }

    void state()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, registered);
        if (!list.isEmpty())
            writeAll(FileAssociation::mimeAppsListPath(), list);
        QCOMPARE(association.isRegistered(), registered);
    }

    // A blank forces quotes, inside which $ and " get a backslash that is then doubled again as
    // the line is escaped, so "a$b" becomes a\\$b. A lone backslash ends up as four. A percent
    // sign is doubled and needs no quotes.
    void execLine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");

        QTest::newRow("plain") << "/usr/bin/varnelo"
                               << "/usr/bin/varnelo %f";
        QTest::newRow("blank") << "/opt/my apps/varnelo"
                               << "\"/opt/my apps/varnelo\" %f";
        QTest::newRow("dollar and quote") << "/opt/a$b\"c/varnelo"
                                          << "\"/opt/a\\\\$b\\\\\"c/varnelo\" %f";
        QTest::newRow("percent") << "/opt/100%/varnelo"
                                 << "/opt/100%%/varnelo %f";
        QTest::newRow("backslash") << "/opt/a\\b/varnelo"
                                   << "\"/opt/a\\\\\\\\b/varnelo\" %f";
    }

    void execLine()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(FileAssociation::execLine(path), exec);
    }

    // A folder that cannot be created (a file stands in its way) makes the
    // registration fail with a message and leaves the type unregistered.
    void failedWrite_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("configuration folder") << QByteArray("XDG_CONFIG_HOME");
        QTest::newRow("data folder") << QByteArray("XDG_DATA_HOME");
    }

    // A regular file named blocker stands where a folder must be, so the XDG folder blocker/sub
    // cannot be created. The error must name that path and carry the system's reason.
    void failedWrite()
    {
        QFETCH(QByteArray, variable);
        const QString blocker = home->filePath(QStringLiteral("blocker"));
        writeAll(blocker, "not a folder");
        qputenv(variable.constData(), (blocker + "/sub").toUtf8());

        const FileAssociation::Result result = association.registerProgram(programPath);
        QVERIFY(!result.ok);
        QVERIFY(result.error.contains(blocker));
        QVERIFY2(!result.reason.isEmpty(), "the system's reason is missing");
        QVERIFY(!association.isRegistered());
    }

    // Registering again on a full disk: every file stays as it was, and the
    // message names the file and the system's reason.
    void fullDiskKeepsEveryFile()
    {
        // Skipped when no full file system can be set up, with the reason. The first registration
        // happens before the disk is filled; the second uses another program path, so every file
        // would change if any write got through.
        FullFileSystem disk;
        if (const QString why = disk.mount(); !why.isEmpty())
            QSKIP(qPrintable(why));
        qputenv("XDG_CONFIG_HOME", disk.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", disk.filePath("data").toUtf8());
        QVERIFY(association.registerProgram(programPath).ok);
        const QStringList files{FileAssociation::mimeAppsListPath(),
                                FileAssociation::desktopEntryPath(),
                                FileAssociation::mimePackagePath()};
        QList<QByteArray> before;
        for (const QString &file : files)
            before.append(readAll(file));
        QVERIFY(disk.fill());

        const FileAssociation::Result result =
            association.registerProgram(home->filePath(QStringLiteral("elsewhere/varnelo")));
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(QStringLiteral("varnelo")), qPrintable(result.error));
        QVERIFY2(!result.reason.isEmpty(), "the system's reason is missing");
        for (qsizetype i = 0; i < files.size(); ++i)
            QCOMPARE(readAll(files[i]), before[i]);
    }

    // With a folder at the list's path, both registering and unregistering fail, and the folder
    // must still be there afterwards.
    void unreadableListIsReported()
    {
        // A folder where the list should be can be neither read nor replaced.
        QVERIFY(QDir().mkpath(FileAssociation::mimeAppsListPath()));
        const FileAssociation::Result registered = association.registerProgram(programPath);
        QVERIFY(!registered.ok);
        QVERIFY(registered.error.contains("mimeapps.list"));
        QVERIFY2(!registered.reason.isEmpty(), "the system's reason is missing");
        const FileAssociation::Result unregistered = association.unregister();
        QVERIFY(!unregistered.ok);
        QVERIFY(QFileInfo(FileAssociation::mimeAppsListPath()).isDir());
    }

    // Registering writes through the link into the real file instead of replacing the link with a
    // regular file.
    void linkedListStaysALink()
    {
        const QString real = home->filePath(QStringLiteral("dotfiles/mimeapps.list"));
        writeAll(real, "[Default Applications]\ntext/plain=gedit.desktop;\n");
        QDir().mkpath(config());
        QVERIFY(QFile::link(real, FileAssociation::mimeAppsListPath()));
        QVERIFY(association.registerProgram(programPath).ok);
        QVERIFY(QFileInfo(FileAssociation::mimeAppsListPath()).isSymLink());
        QVERIFY(readAll(real).contains("application/x-sti=varnelo.desktop;"));
    }

    // The written files as the desktop's own tools read them.
    void desktopToolsAcceptRegistration()
    {
        // Registers first so the tools have files to read, and skips only when neither tool is
        // installed.
        QVERIFY(association.registerProgram(programPath).ok);
        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
        if (validate.isEmpty() && xdgMime.isEmpty())
            QSKIP("desktop-file-validate and xdg-mime are not installed");
        if (!validate.isEmpty()) {
            QProcess process;
            // Merged output lets the validator's complaints appear in the failure message.
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(validate, {FileAssociation::desktopEntryPath()});
            QVERIFY(process.waitForFinished());
            QVERIFY2(process.exitCode() == 0, process.readAll().constData());
        }
        if (!xdgMime.isEmpty()) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Without these variables the query does not depend on which desktop session runs the
            // test.
            env.remove("XDG_CURRENT_DESKTOP");
            env.remove("DESKTOP_SESSION");
            process.setProcessEnvironment(env);
            process.start(xdgMime, {"query", "default", "application/x-sti"});
            QVERIFY(process.waitForFinished());
            QCOMPARE(process.readAllStandardOutput().trimmed(), QByteArray("varnelo.desktop"));
        }
    }
};

// The association needs no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestAssociation)
#include "tst_association.moc"
