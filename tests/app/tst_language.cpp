// The interface language: German and English systems keep the built-in
// German texts, every other system gets the English translation, and that
// translation covers every text of the translation source.

#include "app/language.h"
#include "app/tfabout.h"
#include "app/tstimain.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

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
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    bool obsolete = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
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
            entries.append(entry);
        }
    }
    return entries;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private:
    void removeTranslators()
    {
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
        QTest::newRow("English, United States")
            << QLocale(QLocale::English, QLocale::UnitedStates) << false;
        QTest::newRow("English, United Kingdom")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << false;
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << true;
        QTest::newRow("Polish") << QLocale(QLocale::Polish, QLocale::Poland) << true;
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << true;
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << true;
        QTest::newRow("C locale") << QLocale::c() << false;
    }

    // The choice and its effect on a real dialog made after it.
    void languageChoice()
    {
        QFETCH(QLocale, system);
        QFETCH(bool, english);
        QCOMPARE(usesEnglishTexts(system), english);
        QCOMPARE(installTranslation(*qApp, system), english);

        TFAbout about(nullptr, QString(), QString());
        QCOMPARE(about.windowTitle(),
                 english ? QStringLiteral("About Varnelo") : QStringLiteral("Über Varnelo"));
        QCOMPARE(about.BEx->text(), english ? QStringLiteral("OK") : QStringLiteral("Ok"));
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
                                << "Stift";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                 << ".STI-Dateien mit diesem Programm verknüpfen"
                                 << "STI-Datei öffnen"
                                 << "Stift";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                                << "Associate .STI files with this program"
                                << "Open STI file"
                                << "Pencil";
    }

    void mainWindowTexts()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, assoHint);
        QFETCH(QString, openHint);
        QFETCH(QString, penHint);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("VARNELO_INI", home.filePath("Varnelo.ini").toUtf8());
        installTranslation(*qApp, system);
        {
            ScriptedDialogs dialogs;
            TSTIMain window(QString(), &dialogs);
            QCOMPARE(window.TBAsso->toolTip(), assoHint);
            QCOMPARE(window.TBOpen->toolTip(), openHint);
            QCOMPARE(window.TBPen->toolTip(), penHint);
        }
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("VARNELO_INI");
    }

    // Qt's own dialog buttons speak the language of the program's texts.
    void platformButtons_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "Abbrechen";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "Abbrechen";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "Cancel";
    }

    void platformButtons()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, cancel);
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
            QSKIP("Qt's German translation is not installed");
        installTranslation(*qApp, system);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    }

    // Every text of the translation source has an English translation, and
    // the compiled translation in the program returns it.
    void everyTextTranslated()
    {
        const QList<Entry> entries = readTranslationSource(QStringLiteral(VARNELO_TS_FILE));
        QVERIFY2(!entries.isEmpty(), VARNELO_TS_FILE);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/i18n/varnelo_en.qm")));
        for (const Entry &entry : entries) {
            const QString where = entry.context + ": " + entry.source;
            QVERIFY2(entry.finished && !entry.translation.isEmpty(), qPrintable(where));
            const QString comment = entry.comment;
            QCOMPARE(translator.translate(
                         entry.context.toUtf8().constData(), entry.source.toUtf8().constData(),
                         comment.isEmpty() ? nullptr : comment.toUtf8().constData()),
                     entry.translation);
        }
    }

    // The English texts still fit into the About dialog's fixed layout.
    void englishAboutFits()
    {
        QVERIFY(installTranslation(*qApp, QLocale(QLocale::French, QLocale::France)));
        TFAbout about(nullptr, QString(), QString());
        for (QWidget *child : about.findChildren<QWidget *>()) {
            const QString text = child->property("text").toString();
            QVERIFY2(about.rect().contains(child->geometry()), qPrintable(text));
            if (auto *label = qobject_cast<QLabel *>(child); label && !text.isEmpty())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(text));
        }
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
