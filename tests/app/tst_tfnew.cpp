// The new-file dialog: which controls the radio buttons enable, the check for
// a missing palette file, the values handed to the window, and what a second
// showing keeps from the first.

#include "app/messages.h"
#include "app/tfnew.h"
#include "colour/palettefiles.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Answers the dialog's file chooser from a script and records every modal
// request; anything it was not told to expect fails the test.
class ScriptedSeam : public ModalSeam
{
public:
    QStringList messages; // "caption|text"
    QStringList details;  // the informative text of each message
    QList<FileDialogRequest> fileRequests;
    QStringList fileAnswers;

    // Every override except openFileName and showMessage flags unexpected and returns a neutral
    // answer, so a dialog that asks a question the test did not script fails in cleanup rather
    // than blocking on a real modal box.
    Answer askYesNoCancel(QWidget *, const QString &, const QString &) override
    {
        unexpected = true;
        return Answer::Cancel;
    }
    QString openFileName(QWidget *, const FileDialogRequest &request) override
    {
        // Each request is recorded before it is answered, including the ones that come back empty,
        // so browse can inspect the first request even though it was cancelled.
        fileRequests << request;
        // Running out of answers counts as unexpected, while an empty QString placed in
        // fileAnswers is returned as a scripted cancel; the two cases are distinct.
        if (fileAnswers.isEmpty()) {
            unexpected = true;
            return QString();
        }
        // Answers are used front first, one for each call, in the order they were scripted.
        return fileAnswers.takeFirst();
    }
    QString saveFileName(QWidget *, const FileDialogRequest &) override
    {
        unexpected = true;
        return QString();
    }
    std::optional<QFont> font(QWidget *, const QFont &) override
    {
        unexpected = true;
        return std::nullopt;
    }
    int exec(QDialog &) override
    {
        unexpected = true;
        return 0;
    }

    // This flag is set by any modal call the script did not allow, and only cleanup reads it.
    bool unexpected = false;

protected:
    void showMessage(QWidget *, const QString &caption, const QString &text,
                     const QString &informative) override
    {
        // The informative text goes into details at the same index, so details.value(0) belongs to
        // messages[0].
        messages << caption + QLatin1Char('|') + text;
        details << informative;
    }
};

} // namespace

// QTEST_MAIN builds one test object, so temp and the files written into it last across every test
// function. Meanwhile init gives each test and each data row a fresh seam and dialog.
class TestTFNew : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedSeam> seam;
    // The dialog still reaches the seam after it is constructed, which browse depends on. For that
    // reason cleanup resets the dialog before the seam.
    std::unique_ptr<TFNew> dialog;
    QTemporaryDir temp;

    void showDialog()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // The group box's caption colour is read from its palette. The enabling test expects black
    // when the group is enabled and grey (0x808080) when it is disabled, so the disabled look must
    // show up in the palette as well as in the enabled state.
    QColor captionColour() const { return dialog->RGPal->palette().color(QPalette::WindowText); }

private slots:
    void init()
    {
        seam = std::make_unique<ScriptedSeam>();
        dialog = std::make_unique<TFNew>(*seam);
    }

    void cleanup()
    {
        // This check runs before teardown, so an unscripted modal call fails the test that caused
        // it.
        QVERIFY(!seam->unexpected);
        dialog.reset();
        seam.reset();
    }

    void texts()
    {
        showDialog();
        QCOMPARE(dialog->objectName(), QStringLiteral("FNew"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Neue STI-Datei erstellen"));
        QCOMPARE(dialog->size(), QSize(363, 201));
        QCOMPARE(dialog->RGPal->title(), QStringLiteral("Von wo soll die Palette bezogen werden?"));
        QCOMPARE(dialog->RGPalItem0->text(), QStringLiteral("Die Standartpalette verwenden."));
        QCOMPARE(dialog->RGPalItem1->text(), QStringLiteral("Diese Palette laden:"));
        QCOMPARE(dialog->Ok->text(), QStringLiteral("Neue Datei erstellen"));
        QCOMPARE(dialog->LMDSpeedButton2->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(dialog->LSize->text(), QStringLiteral("Größe des ersten Bildes:"));
        QCOMPARE(QSize(dialog->SEWidth->value(), dialog->SEHeight->value()), QSize(100, 100));
        QCOMPARE(dialog->SEWidth->minimum(), 1);
        QCOMPARE(dialog->SEHeight->maximum(), 4096);
        for (const char *name :
             {"Label1", "RBSingle", "RBCol", "RGPal", "OpenPal", "Ok", "LMDSpeedButton2"})
            QVERIFY2(dialog->findChild<QWidget *>(QLatin1String(name)), name);
        // Before anything is chosen, palette item 0 (the standard palette) is selected.
        QCOMPARE(dialog->RGPalItemIndex(), 0);
    }

    void enabling_data()
    {
        QTest::addColumn<QString>("radio"); // "", "single", "col"
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("groupEnabled");
        QTest::addColumn<bool>("fileEnabled");
        QTest::addColumn<bool>("okEnabled");

        // The group box follows only the collection choice. The file box needs both the collection
        // and item 1. Ok needs either radio button to be checked.
        QTest::newRow("none, standard") << "" << 0 << false << false << false;
        QTest::newRow("none, file") << "" << 1 << false << false << false;
        QTest::newRow("single, standard") << "single" << 0 << false << false << true;
        QTest::newRow("single, file") << "single" << 1 << false << false << true;
        QTest::newRow("collection, standard") << "col" << 0 << true << false << true;
        QTest::newRow("collection, file") << "col" << 1 << true << true << true;
    }

    void enabling()
    {
        QFETCH(QString, radio);
        QFETCH(int, item);
        QFETCH(bool, groupEnabled);
        QFETCH(bool, fileEnabled);
        QFETCH(bool, okEnabled);

        // The item is set before the dialog is shown, so each row checks that a preset palette
        // choice is honoured and not only one made by a click.
        dialog->setRGPalItemIndex(item);
        showDialog();
        if (radio == QLatin1String("single"))
            QTest::mouseClick(dialog->RBSingle, Qt::LeftButton);
        else if (radio == QLatin1String("col"))
            QTest::mouseClick(dialog->RBCol, Qt::LeftButton);

        QCOMPARE(dialog->RGPal->isEnabled(), groupEnabled);
        QCOMPARE(captionColour(), groupEnabled ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
        QCOMPARE(dialog->OpenPal->isEnabled(), fileEnabled);
        QCOMPARE(dialog->Ok->isEnabled(), okEnabled);
    }

    void switchingChoices()
    {
        showDialog();
        QTest::mouseClick(dialog->RBCol, Qt::LeftButton);
        QVERIFY(!dialog->OpenPal->isEnabled());
        QTest::mouseClick(dialog->RGPalItem1, Qt::LeftButton);
        QCOMPARE(dialog->RGPalItemIndex(), 1);
        QVERIFY(dialog->OpenPal->isEnabled());
        QTest::mouseClick(dialog->RBSingle, Qt::LeftButton);
        // The radio buttons are exclusive. Clicking single unchecks collection, and that disables
        // the group and the file box again.
        QVERIFY(!dialog->RBCol->isChecked());
        QVERIFY(!dialog->RGPal->isEnabled());
        QVERIFY(!dialog->OpenPal->isEnabled());
        QTest::mouseClick(dialog->RBCol, Qt::LeftButton);
        QVERIFY(dialog->OpenPal->isEnabled());
        QTest::mouseClick(dialog->RGPalItem0, Qt::LeftButton);
        QVERIFY(!dialog->OpenPal->isEnabled());
    }

    void missingPaletteFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("empty") << QString();
        QTest::newRow("wrong") << QStringLiteral("/no/such/folder/x.stp");
        // The placeholder becomes the temporary folder's path at run time. The path exists but is
        // a folder, so the check has to reject it just like a missing file.
        QTest::newRow("a folder") << QStringLiteral("<temp>");
    }

    void missingPaletteFile()
    {
        QFETCH(QString, fileName);
        if (fileName == QLatin1String("<temp>"))
            fileName = temp.path();

        showDialog();
        QTest::mouseClick(dialog->RBCol, Qt::LeftButton);
        QTest::mouseClick(dialog->RGPalItem1, Qt::LeftButton);
        dialog->OpenPal->setFileName(fileName);
        QTest::mouseClick(dialog->Ok, Qt::LeftButton);

        QCOMPARE(seam->messages,
                 QStringList{QStringLiteral("Fehler!|Die angegebene Datei konnte nicht gefunden "
                                            "werden!")});
        // Under the text: the file's name and the system's reason.
        const QStringList details = seam->details.value(0).split(QLatin1Char('\n'));
        // For an empty name the first detail line cannot be compared. A non-empty reason on the
        // last line is still required.
        if (!fileName.isEmpty())
            QCOMPARE(details.first(), QDir::toNativeSeparators(fileName));
        QVERIFY(!details.last().isEmpty());
        // After the error the dialog stays open and unaccepted, so the user can correct the file.
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->Accepted);
    }

    void okValues_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("fileName"); // "<existing>" is a palette file made here
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("palette"); // "<standard>", "<existing>" or a name

        // The expected type is 4 for a single page and 40 for a collection, whichever palette item
        // is chosen.
        QTest::newRow("single, standard") << "single" << 0 << "" << 4 << "<standard>";
        // A single page does not check the file; the window loads none for it.
        QTest::newRow("single, file") << "single" << 1 << "/no/such.stp" << 4 << "/no/such.stp";
        // When the standard item is chosen, the file box is ignored: a path that does not exist
        // raises no message, and the standard palette path is handed over.
        QTest::newRow("collection, standard") << "col" << 0 << "/no/such.stp" << 40 << "<standard>";
        QTest::newRow("collection, file") << "col" << 1 << "<existing>" << 40 << "<existing>";
    }

    void okValues()
    {
        QFETCH(QString, radio);
        QFETCH(int, item);
        QFETCH(QString, fileName);
        QFETCH(int, type);
        QFETCH(QString, palette);

        // The 768-byte file is rewritten for every row, so the existence check passes for the
        // "<existing>" row.
        const QString existing = temp.filePath(QStringLiteral("mine.act"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(768, '\x11'));
        }
        // Placeholders are replaced here because the temporary paths are only known at run time.
        fileName.replace(QLatin1String("<existing>"), existing);
        palette.replace(QLatin1String("<existing>"), existing);
        palette.replace(QLatin1String("<standard>"), standardPalettePath());

        // Item and file name are set before showing, and only the radio button is clicked. This
        // shows that Ok reads the controls' present state.
        dialog->setRGPalItemIndex(item);
        dialog->OpenPal->setFileName(fileName);
        showDialog();
        QTest::mouseClick(radio == QLatin1String("single") ? dialog->RBSingle : dialog->RBCol,
                          Qt::LeftButton);
        QTest::mouseClick(dialog->Ok, Qt::LeftButton);

        QVERIFY(seam->messages.isEmpty());
        QVERIFY(!dialog->isVisible());
        QVERIFY(dialog->Accepted);
        QCOMPARE(dialog->NewFileType, type);
        QCOMPARE(dialog->PaletteFileName, palette);
    }

    void cancel()
    {
        showDialog();
        QTest::mouseClick(dialog->RBSingle, Qt::LeftButton);
        QTest::mouseClick(dialog->LMDSpeedButton2, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // Cancelling closes the dialog without accepting it and without any message.
        QVERIFY(!dialog->Accepted);
    }

    void secondShowingKeepsPaletteChoice()
    {
        const QString file = temp.filePath(QStringLiteral("first.stp"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(768, '\0'));
        }
        showDialog();
        QTest::mouseClick(dialog->RBCol, Qt::LeftButton);
        QTest::mouseClick(dialog->RGPalItem1, Qt::LeftButton);
        dialog->OpenPal->setFileName(file);
        QTest::mouseClick(dialog->Ok, Qt::LeftButton);
        QVERIFY(dialog->Accepted);

        // On a second showing the radio choice, Ok and Accepted are reset. The palette item and
        // the file name from the first showing are kept.
        showDialog();
        QVERIFY(!dialog->Accepted);
        QVERIFY(!dialog->RBSingle->isChecked());
        QVERIFY(!dialog->RBCol->isChecked());
        QVERIFY(!dialog->Ok->isEnabled());
        QVERIFY(!dialog->RGPal->isEnabled());
        QVERIFY(!dialog->OpenPal->isEnabled());
        QCOMPARE(dialog->RGPalItemIndex(), 1);
        // Nothing disables the file name itself, so re-enabling the box restores the same path
        // without the user choosing it again.
        QCOMPARE(dialog->OpenPal->fileName(), file);
        // Choosing the collection again brings the file box back as it was.
        QTest::mouseClick(dialog->RBCol, Qt::LeftButton);
        QVERIFY(dialog->OpenPal->isEnabled());
    }

    void browse()
    {
        // The file chooser opens in the folder of PaletteFileName. For example,
        // "/home/someone/sprites/walk.sti" gives "/home/someone/sprites/", with the trailing
        // separator kept.
        dialog->PaletteFileName = QStringLiteral("/home/someone/sprites/walk.sti");
        dialog->OpenPal->setFileName(QStringLiteral("old.stp"));
        showDialog();
        QTest::mouseClick(dialog->RBCol, Qt::LeftButton);
        QTest::mouseClick(dialog->RGPalItem1, Qt::LeftButton);

        // The first answer is a cancel and the second is a path. Each browse click uses up one
        // answer.
        seam->fileAnswers = {QString(), QStringLiteral("/home/someone/pal/new.col")};
        QTest::mouseClick(dialog->OpenPal->BrowseButton, Qt::LeftButton);
        // A cancelled chooser leaves the previous file name untouched.
        QCOMPARE(dialog->OpenPal->fileName(), QStringLiteral("old.stp")); // cancelled
        QTest::mouseClick(dialog->OpenPal->BrowseButton, Qt::LeftButton);
        QCOMPARE(dialog->OpenPal->fileName(), QStringLiteral("/home/someone/pal/new.col"));

        QCOMPARE(seam->fileRequests.size(), 2);
        const FileDialogRequest &r = seam->fileRequests.at(0);
        QCOMPARE(r.title, QStringLiteral("Ö&ffnen"));
        QCOMPARE(r.filter, Message(MsgPaletteFilter));
        QCOMPARE(r.directory, QStringLiteral("/home/someone/sprites/"));
        // The request asks for an existing file, so the chooser itself rules out names that do not
        // exist.
        QVERIFY(r.mustExist);
    }
};

QTEST_MAIN(TestTFNew)
#include "tst_tfnew.moc"
