// The interface language: German and English systems keep the built-in
// German texts, every other system gets the English translation, and that
// translation covers every text of the translation source.

#include "app/tfnew.h"
#include "app/tstimain.h"
#include "colour/palettebar.h"
#include "colour/tfcolselect.h"
#include "desktop/language.h"
#include "desktop/tfabout.h"
#include "support/scripteddialogs.h"
#include "support/xdghome.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// A window of its own: settings and desktop folders in a temporary folder.
class WindowHome : public TemporaryXdgHome
{
public:
    // VARNELO_INI points into the temporary folder only for this object's lifetime; the destructor
    // unsets it rather than restoring an earlier value.
    WindowHome() { qputenv("VARNELO_INI", filePath(QStringLiteral("Varnelo.ini")).toUtf8()); }
    ~WindowHome() { qunsetenv("VARNELO_INI"); }
};

} // namespace

namespace {

// One message of the translation source; finished is true only when its translation element
// carries no type attribute.
struct Entry
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    bool finished = false;
};

// The messages of a Qt Linguist file that are still in use.
QList<Entry> readTranslationSource(const QString &path)
{
    QList<Entry> entries;
    QFile file(path);
    // A missing or unreadable file gives an empty list, which everyTextTranslated reports as a
    // failure.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    // Set from the type of each translation element; "obsolete" and "vanished" keep the message
    // out of the list, while "unfinished" keeps it in with finished false.
    bool obsolete = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("name")) {
                // The context name carries over to every following message until the next name
                // element.
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                // Each message starts from a blank entry holding only the current context, so
                // nothing leaks from the message before it.
                entry = Entry{context, {}, {}, {}, false};
            } else if (xml.name() == QLatin1String("source")) {
                entry.source = xml.readElementText();
            } else if (xml.name() == QLatin1String("comment")) {
                entry.comment = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const QString type = xml.attributes().value("type").toString();
                obsolete = type == "obsolete" || type == "vanished";
                entry.finished = type.isEmpty();
                entry.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message") && !obsolete) {
            // Appending at the message's end tag means source, comment and translation are all
            // read, in whatever order they appear inside it.
            entries.append(entry);
        }
    }
    return entries;
}

} // namespace

// Each test installs a translation on the application; cleanup takes them all away again, so every
// test and data row starts from the built-in German texts.
class TestLanguage : public QObject
{
    Q_OBJECT

private:
    void removeTranslators()
    {
        // Every translator that is a child of the application object is taken out of the lookup
        // and deleted; translators with another parent stay installed.
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

private slots:
    void cleanup() { removeTranslators(); }

    void languageChoice_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<bool>("english");

        QTest::newRow("German, Germany") << QLocale(QLocale::German, QLocale::Germany) << false;
        QTest::newRow("German, Austria") << QLocale(QLocale::German, QLocale::Austria) << false;
        QTest::newRow("German, Switzerland")
            << QLocale(QLocale::German, QLocale::Switzerland) << false;
        // The rows expect English systems to keep the German texts just as German ones do; only
        // the other languages switch to English.
        QTest::newRow("English, United States")
            << QLocale(QLocale::English, QLocale::UnitedStates) << false;
        QTest::newRow("English, United Kingdom")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << false;
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << true;
        QTest::newRow("Polish") << QLocale(QLocale::Polish, QLocale::Poland) << true;
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << true;
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << true;
        // The C locale counts as neither of the switching languages and keeps German.
        QTest::newRow("C locale") << QLocale::c() << false;
    }

    // The choice and its effect on a real dialog made after it.
    void languageChoice()
    {
        QFETCH(QLocale, system);
        QFETCH(bool, english);
        // The pure rule and the installer must agree, and the installer's return value tells
        // whether an English translation is now in place.
        QCOMPARE(usesEnglishTexts(system), english);
        QCOMPARE(installTranslation(*qApp, system), english);

        // The dialog is made after the installation, so its texts are looked up through whatever
        // translator is now installed.
        TFAbout about(nullptr, QString(), QString());
        QCOMPARE(about.windowTitle(),
                 english ? QStringLiteral("About Varnelo") : QStringLiteral("Über Varnelo"));
        // "Ok" against "OK" tells the two languages apart on the button.
        QCOMPARE(about.BEx->text(), english ? QStringLiteral("OK") : QStringLiteral("Ok"));
        // A context that belongs to no widget is translated too; the English text also swaps the
        // German quotation marks for straight ones.
        QCOMPARE(QCoreApplication::translate("FileAssociation",
                                             "Die Datei „%1“ konnte nicht geschrieben werden."),
                 english ? "The file \"%1\" could not be written."
                         : "Die Datei „%1“ konnte nicht geschrieben werden.");
    }

    // The real main window made after the choice shows its texts in the
    // chosen language.
    void mainWindowTexts_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("assoHint");
        QTest::addColumn<QString>("openHint");
        QTest::addColumn<QString>("penHint");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << ".STI-Dateien mit diesem Programm verknüpfen"
                                << "STI-Datei öffnen"
                                << "Stift (B)";
        // An English system expects the same German hints as a German one.
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                 << ".STI-Dateien mit diesem Programm verknüpfen"
                                 << "STI-Datei öffnen"
                                 << "Stift (B)";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                                << "Associate .STI files with this program"
                                << "Open STI file"
                                << "Pencil (B)";
    }

    void mainWindowTexts()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, assoHint);
        QFETCH(QString, openHint);
        QFETCH(QString, penHint);
        // Keeps the window's settings file in a temporary folder for this test.
        const WindowHome home;
        installTranslation(*qApp, system);
        {
            ScriptedDialogs dialogs;
            TSTIMain window(QString(), &dialogs);
            QCOMPARE(window.TBAsso->toolTip(), assoHint);
            QCOMPARE(window.TBOpen->toolTip(), openHint);
            QCOMPARE(window.TBPen->toolTip(), penHint);
        }
    }

    // A language chosen in the settings wins over the system's rule; "as the
    // system" speaks German on German systems and English on all others.
    void chosenLanguage_data()
    {
        QTest::addColumn<QLocale>("system");
        // An empty value means no key is written at all.
        QTest::addColumn<QString>("stored"); // [Common] Language
        QTest::addColumn<bool>("english");
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale french(QLocale::French, QLocale::France);
        // With nothing stored, an English system keeps German, yet a stored "system" on the same
        // system gives English: the two rows expect a missing choice and an explicit "system" to
        // differ.
        QTest::newRow("English system, nothing chosen") << english << "" << false;
        QTest::newRow("English system, English") << english << "en" << true;
        QTest::newRow("English system, as the system") << english << "system" << true;
        // The upper-case value is expected to count as English, so the stored value is not matched
        // by exact case.
        QTest::newRow("German system, English") << german << "EN" << true;
        QTest::newRow("German system, as the system") << german << "system" << false;
        QTest::newRow("French system, German") << french << "de" << false;
        QTest::newRow("French system, as the system") << french << "system" << true;
        // A value that is neither language nor "system" is expected to leave a German system in
        // German.
        QTest::newRow("German system, unknown value") << german << "klingon" << false;
    }

    void chosenLanguage()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, stored);
        QFETCH(bool, english);
        QTemporaryDir folder;
        // An INI file in a fresh folder, so no earlier run's choice can be read back.
        QSettings settings(folder.filePath(QStringLiteral("Varnelo.ini")), QSettings::IniFormat);
        if (!stored.isEmpty())
            settings.setValue(QStringLiteral("Common/Language"), stored);
        // The stored choice is passed as third argument and decides before the system's rule.
        QCOMPARE(installTranslation(*qApp, system, readLanguageChoice(settings)), english);
        TFAbout about(nullptr, QString(), QString());
        QCOMPARE(about.windowTitle(),
                 english ? QStringLiteral("About Varnelo") : QStringLiteral("Über Varnelo"));
    }

    // The About button's menu keeps the choice in Varnelo.ini for the next
    // start and marks it; without a choice it marks the language in use.
    void languageMenu()
    {
        const WindowHome home;
        const QString ini = home.filePath(QStringLiteral("Varnelo.ini"));
        ScriptedDialogs dialogs;
        {
            TSTIMain window(QString(), &dialogs);
            // The About button's drop-down menu must be the language menu itself.
            QVERIFY(window.TBAbout->menu() == window.PMLanguage);
            // With nothing stored, the German item is checked exactly when the system's rule keeps
            // German.
            QCOMPARE(window.ALanguageGerman->isChecked(), !usesEnglishTexts(QLocale::system()));
            window.ALanguageEnglish->trigger();
            QVERIFY(window.ALanguageEnglish->isChecked());
            QVERIFY(!window.ALanguageGerman->isChecked());
            // The status message mentions the start because the chosen language takes effect only
            // at the next start.
            QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("Start")));
            // The choice is written to the file at once, without waiting for the window to close.
            QCOMPARE(QSettings(ini, QSettings::IniFormat).value("Common/Language").toString(),
                     QStringLiteral("en"));
            // Choosing "system" again before the block ends; the file read after the window is
            // gone must then hold System.
            window.ALanguageSystem->trigger();
        }
        QCOMPARE(readLanguageChoice(QSettings(ini, QSettings::IniFormat)), LanguageChoice::System);
        // A second window reads the stored choice and checks its menu item accordingly.
        TSTIMain again(QString(), &dialogs);
        QVERIFY(again.ALanguageSystem->isChecked());
        QVERIFY(!again.ALanguageEnglish->isChecked());
        dialogs.verifyAllTaken(true);
    }

    // The dialogs, hints, file dialogs and error messages of the new-file,
    // colour-picker, palette and picture-exchange parts, seen on the real
    // main window.
    void partTexts_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << QStringList{
                                       "Neue STI-Datei erstellen",
                                       "Die Standartpalette verwenden.",
                                       "Abbrechen",
                                       "Farbwähler",
                                       "Abbruch",
                                       "[Linksklick]: Vordergrundfarbe wählen [Rechtsklick]: "
                                       "Hintergrundfarbe wählen [Doppelklick]: Farbe ändern",
                                       "Bild laden",
                                       "Bilder|*.bmp;*.png|Bitmaps|*.bmp|PNG|*.png",
                                       "Die Datei „%1“ enthält kein lesbares Bild.",
                                       "Die Zwischenablage enthält kein Bild.",
                                       "Bild speichern",
                                       "STI-Palette|*.stp|Sirtech Palette|*.col|Photoshop "
                                       "Palette|*.act",
                                       "Die Datei ist keine lesbare Bitmap-Datei.",
                                   };
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                                << QStringList{
                                       "Create a new STI file",
                                       "Use the standard palette.",
                                       "Cancel",
                                       "Colour picker",
                                       "Cancel",
                                       "[Left click]: Choose the foreground colour [Right click]: "
                                       "Choose the background colour [Double click]: Change the "
                                       "colour",
                                       "Load picture",
                                       "Pictures|*.bmp;*.png|Bitmaps|*.bmp|PNG|*.png",
                                       "The file \"%1\" does not contain a readable picture.",
                                       "The clipboard does not contain a picture.",
                                       "Save picture",
                                       "STI palette|*.stp|Sirtech palette|*.col|Photoshop "
                                       "palette|*.act",
                                       "The file is not a readable bitmap file.",
                                   };
    }

    void partTexts()
    {
        QFETCH(QLocale, system);
        QFETCH(QStringList, expected);
        const WindowHome home;
        installTranslation(*qApp, system);
        {
            ScriptedDialogs dialogs;
            TSTIMain window(QString(), &dialogs);
            // Texts are collected in the same order as the expected list; the comparison at the
            // end checks all of them at once.
            QStringList seen{window.FNew->windowTitle(),           window.FNew->RGPalItem0->text(),
                             window.FNew->LMDSpeedButton2->text(), window.FColSelect->windowTitle(),
                             window.FColSelect->BCanc->text(),     window.PBPal->toolTip()};

            // A new single page gives the exchange and palette buttons a
            // document to work on.
            dialogs.exec([](QDialog &dialog) {
                // The scripted answer treats the first dialog shown as the new-file dialog, which
                // is what the new-file button opens.
                auto &f = static_cast<TFNew &>(dialog);
                f.show();
                f.RBSingle->click();
                f.Ok->click();
                // The dialog's own result becomes the result of its exec, as if the user had
                // pressed OK.
                return f.result();
            });
            window.TBNewSti->click();
            QVERIFY(window.Edit.State.documentOpen());

            // Text bytes with a picture's file name; the same file later serves both as an
            // unreadable picture and as an unreadable palette.
            QFile junk(home.filePath("junk.bmp"));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("no picture");
            junk.close();

            // The answer to the file dialog is queued before the button is pressed, since the
            // button asks for it at once.
            dialogs.openFile(junk.fileName());
            window.TBBmFromFile->click();
            const QList<FileDialogRequest> load = dialogs.takeFileRequests();
            QCOMPARE(load.size(), 1);
            seen << load[0].title << load[0].filter;
            const QList<ScriptedDialogs::Box> unreadable = dialogs.takeMessages();
            QCOMPARE(unreadable.size(), 1);
            // The native form of the path is put back to %1, so the text matches the pattern no
            // matter where the temporary folder lies.
            seen << QString(unreadable[0].text)
                        .replace(QDir::toNativeSeparators(junk.fileName()), "%1");

            // An empty clipboard makes pasting produce the no-picture message.
            QGuiApplication::clipboard()->clear();
            window.TBBmFromClip->click();
            const QList<ScriptedDialogs::Box> empty = dialogs.takeMessages();
            QCOMPARE(empty.size(), 1);
            seen << empty[0].text;

            // Both save dialogs get an empty answer, so nothing is written; only the title of the
            // picture request and the filter of the palette request are kept.
            dialogs.saveFile(QString());
            window.TBBmToFile->click();
            dialogs.saveFile(QString());
            window.TBSavePal->click();
            const QList<FileDialogRequest> saves = dialogs.takeFileRequests();
            QCOMPARE(saves.size(), 2);
            seen << saves[0].title << saves[1].filter;

            dialogs.openFile(junk.fileName());
            window.TBLoadPal->click();
            const QList<ScriptedDialogs::Box> notBitmap = dialogs.takeMessages();
            QCOMPARE(notBitmap.size(), 1);
            seen << notBitmap[0].text;
            // Every queued answer must have been used by exactly the requests above.
            QCOMPARE(dialogs.pending(), 0);

            QCOMPARE(seen, expected);
        }
    }

    // Qt's own dialog buttons speak the language of the program's texts.
    void platformButtons_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "Abbrechen";
        // An English system expects Qt's own buttons to stay German, like the program's texts.
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "Abbrechen";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "Cancel";
    }

    void platformButtons()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, cancel);
        // The German rows depend on Qt's German translation file, so the test is skipped without
        // it.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
            QSKIP("Qt's German translation is not installed");
        installTranslation(*qApp, system);
        // QPlatformTheme is the context in which Qt translates its standard button texts.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    }

    // Every text of the translation source has an English translation, and
    // the compiled translation in the program returns it.
    void everyTextTranslated()
    {
        const QList<Entry> entries = readTranslationSource(QStringLiteral(VARNELO_TS_FILE));
        QVERIFY2(!entries.isEmpty(), VARNELO_TS_FILE);
        QTranslator translator;
        // The compiled translation is read from the program's resources, not from the build
        // folder.
        QVERIFY(translator.load(QStringLiteral(":/i18n/varnelo_en.qm")));
        for (const Entry &entry : entries) {
            const QString where = entry.context + ": " + entry.source;
            // Each message must be finished and not empty; a failure names its context and source.
            QVERIFY2(entry.finished && !entry.translation.isEmpty(), qPrintable(where));
            const QString comment = entry.comment;
            // The comment is passed as disambiguation, so messages with the same source in one
            // context are told apart; it is null when the message has none.
            QCOMPARE(translator.translate(
                         entry.context.toUtf8().constData(), entry.source.toUtf8().constData(),
                         comment.isEmpty() ? nullptr : comment.toUtf8().constData()),
                     entry.translation);
        }
    }

    // The English texts still fit into the About dialog's fixed layout.
    void englishAboutFits()
    {
        // A French system gets the English translation, which this test needs in place before
        // making the dialog.
        QVERIFY(installTranslation(*qApp, QLocale(QLocale::French, QLocale::France)));
        TFAbout about(nullptr, QString(), QString());
        // Every child widget must lie inside the dialog, and every label with text must be at
        // least as wide as its size hint, so no English text is cut off.
        for (QWidget *child : about.findChildren<QWidget *>()) {
            const QString text = child->property("text").toString();
            QVERIFY2(about.rect().contains(child->geometry()), qPrintable(text));
            if (auto *label = qobject_cast<QLabel *>(child); label && !text.isEmpty())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(text));
        }
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets and qApp above need.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
