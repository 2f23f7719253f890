// The About dialog: its version label, its six link labels with their
// targets and colours, its picture, and how it closes.

#include "desktop/tfabout.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Passed to the dialog in init and reused as the expected targets in links_data, so the forum and
// community links must open exactly these two addresses.
const QString Forum = QStringLiteral("https://varnelo.example.org/forum");
const QString Community = QStringLiteral("https://varnelo.example.org/");
// A link at rest is black and turns blue while the mouse is over it; colourOf compares these
// against the label's WindowText colour.
const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 255);

} // namespace

// Receives the addresses the dialog hands to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Every URL the desktop services handed over, in order; init clears it so each test sees only
    // its own clicks.
    QList<QUrl> opened;

public slots:
    // The slot name must match the "open" string given to setUrlHandler, because Qt calls the
    // handler by that name.
    void open(const QUrl &url) { opened.append(url); }
};

// init builds a fresh owner widget and dialog for every test and cleanup drops the owner, so no
// hover, visibility or version state carries over between tests.
class TestAbout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> owner;
    TFAbout *about = nullptr;
    // Lives for the whole test case because the URL handlers registered in initTestCase point at
    // it until cleanupTestCase.
    UrlRecorder recorder;

    QColor colourOf(const QLabel *link) const
    {
        return link->palette().color(QPalette::WindowText);
    }

    // Waits for the window to be exposed so that geometry, labels and mouse events act on a shown
    // dialog. A failing QVERIFY here returns only from this helper, not from the calling test.
    void showDialog()
    {
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
    }

private slots:
    // Routing these three schemes to recorder keeps clicks from starting a real browser or mail
    // program and lets each test see which URL a link opened.
    void initTestCase()
    {
        for (const char *scheme : {"mailto", "https", "http"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }

    void cleanupTestCase()
    {
        for (const char *scheme : {"mailto", "https", "http"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void init()
    {
        owner = std::make_unique<QWidget>();
        // centredOnOwner measures the dialog against this fixed owner frame.
        owner->setGeometry(100, 80, 768, 467);
        about = new TFAbout(owner.get(), Forum, Community);
        recorder.opened.clear();
    }

    void cleanup() { owner.reset(); }

    // Checks the fixed client size, then every pair of child widgets in both orders: each must lie
    // inside the dialog's rect and touch no other.
    void layout()
    {
        QCOMPARE(about->windowTitle(), QStringLiteral("Über Varnelo"));
        QCOMPARE(about->size(), QSize(181, 235));
        QCOMPARE(about->BEx->text(), QStringLiteral("Ok"));
        // Everything fits into the fixed client area without overlapping.
        const QList<QWidget *> children = about->findChildren<QWidget *>();
        // Names a widget by object name and text, so a failure message tells which labels collide.
        auto describe = [](const QWidget *w) {
            return w->objectName() + " '" + w->property("text").toString() + "'";
        };
        for (QWidget *child : children) {
            QVERIFY2(about->rect().contains(child->geometry()), qPrintable(describe(child)));
            for (QWidget *other : children)
                if (other != child)
                    QVERIFY2(!child->geometry().intersects(other->geometry()),
                             qPrintable(describe(child) + " overlaps " + describe(other)));
        }
        // The picture is a real 45 x 45 image.
        const QPixmap picture = about->IAbout->pixmap();
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(45, 45));
    }

    void versionShownOnEveryShowing()
    {
        QVERIFY(about->LVers->text().isEmpty());
        showDialog();
        QCOMPARE(about->LVers->text(), QStringLiteral("1.3.1.10"));
        // Clearing the label by hand shows that the second showing writes the text again rather
        // than keeping it from the first.
        about->LVers->clear();
        about->hide();
        showDialog();
        QCOMPARE(about->LVers->text(), QStringLiteral("1.3.1.10"));
    }

    void centredOnOwner()
    {
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        showDialog();
        const QPoint offset = about->frameGeometry().center() - owner->frameGeometry().center();
        // A tolerance of 2 allows for rounding when halving odd sizes; an offset of (1, 1) still
        // passes.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void links_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QUrl>("target");

        // The subjects go through QUrlQuery, so their blanks and comma are encoded as QUrl encodes
        // them; links compares them only after full decoding.
        QUrl mail(QStringLiteral("mailto:jan.varga@varnelo.example.org"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Varnelo"));
        mail.setQuery(query);
        QUrl supportMail(QStringLiteral("mailto:jan.varga@varnelo.example.org"));
        query.clear();
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Varnelo, Support"));
        supportMail.setQuery(query);
        const QUrl team(QStringLiteral("https://team.varnelo.example.org/"));

        // Six rows over five targets: the team and team-updates links share one address, and the
        // two mail rows differ only in their subject.
        QTest::newRow("author") << "LAuthor" << mail;
        QTest::newRow("team") << "LTeam" << team;
        QTest::newRow("forum") << "LForum" << QUrl(Forum);
        QTest::newRow("support mail") << "LMail" << supportMail;
        QTest::newRow("team updates") << "LTeamUpdates" << team;
        QTest::newRow("community") << "LCommunity" << QUrl(Community);
    }

    // Each link is drawn as a link and opens its target on a click, and the
    // dialog stays open.
    void links()
    {
        QFETCH(QString, name);
        QFETCH(QUrl, target);
        showDialog();
        auto *link = about->findChild<QLabel *>(name);
        QVERIFY(link);
        QVERIFY(about->links().contains(link));
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(colourOf(link), Black);

        // A single left click at the label's centre with no modifiers must open exactly one URL.
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        QCOMPARE(recorder.opened, QList<QUrl>{target});
        QVERIFY(about->isVisible());
        // The subject reads the same after the mail program decodes it.
        if (target.scheme() == "mailto")
            QCOMPARE(
                QUrlQuery(recorder.opened.first()).queryItemValue("subject", QUrl::FullyDecoded),
                QUrlQuery(target).queryItemValue("subject", QUrl::FullyDecoded));
    }

    void rightClickOpensNothing()
    {
        showDialog();
        QTest::mouseClick(about->LForum, Qt::RightButton, {}, about->LForum->rect().center());
        QVERIFY(recorder.opened.isEmpty());
    }

    void hoverColours()
    {
        showDialog();
        QTest::mouseMove(about->LForum, about->LForum->rect().center());
        // QTRY_COMPARE polls while events are processed, since the colour changes only once the
        // hover has been handled.
        QTRY_COMPARE(colourOf(about->LForum), Blue);
        for (QLabel *other : about->links())
            if (other != about->LForum)
                QCOMPARE(colourOf(other), Black);

        QTest::mouseMove(about->LCommunity, about->LCommunity->rect().center());
        QTRY_COMPARE(colourOf(about->LCommunity), Blue);

        // The free area right of the link lists turns every link black again.
        const QPoint free(about->width() - 20, about->LTeamUpdates->geometry().center().y());
        QVERIFY(!about->childAt(free));
        QTest::mouseMove(about, free);
        QTRY_COMPARE(colourOf(about->LForum), Black);
        for (QLabel *link : about->links())
            QCOMPARE(colourOf(link), Black);
    }

    void closes_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Ok button") << false;
        QTest::newRow("Escape") << true;
    }

    // Both ways of closing hide the dialog without opening any link.
    void closes()
    {
        QFETCH(bool, byEscape);
        showDialog();
        if (byEscape)
            QTest::keyClick(about, Qt::Key_Escape);
        else
            QTest::mouseClick(about->BEx, Qt::LeftButton);
        QVERIFY(!about->isVisible());
        QVERIFY(recorder.opened.isEmpty());
    }
};

// QTEST_MAIN creates a full application object, which the widgets of the dialog need.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
