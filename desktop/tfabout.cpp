/*
 * Builds a fixed-size about dialog of labels, a picture, a version line and underlined text links.
 * Each link carries its URL in a "target" property. The dialog filters the links' mouse events,
 * colouring a link with HoverColour while the pointer moves over it and opening its target on a
 * left-button release inside it; moves over the dialog itself reset every link to LinkColour. Rows
 * are stacked by the height of a text line, and showEvent fills in the version and centres the
 * dialog over its owner.
 */
#include "desktop/tfabout.h"

#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QUrlQuery>

#ifndef VARNELO_VERSION
// Without a version defined at build time the version label stays blank.
#define VARNELO_VERSION ""
#endif

namespace {

const QString AuthorName = QStringLiteral("Jan Varga");
const QString AuthorAddress = QStringLiteral("jan.varga@varnelo.example.org");
const QString TeamName = QStringLiteral("Varnelo Team");
const QString TeamSite = QStringLiteral("https://team.varnelo.example.org/");

QUrl mailTo(const QString &subject)
{
    // The subject goes in as a query item of the mailto URL.
    QUrl url(QStringLiteral("mailto:") + AuthorAddress);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    return url;
}

QLabel *plainLabel(QWidget *parent, const QString &text, int x, int y, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // Sized before it is placed, so callers can read geometry().right() to put a link just after
    // it.
    label->adjustSize();
    label->move(x, y);
    return label;
}

} // namespace

TFAbout::TFAbout(QWidget *parent, const QString &forumUrl, const QString &communityUrl)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(tr("Über Varnelo"));
    setFixedSize(181, 235);
    setMouseTracking(true);

    // Rows are placed by the height of a line of text, so that the dialog's
    // fixed size holds everything whatever the system font.
    // The dialog keeps the small type of its fixed 181 x 235 layout.
    QFont small = font();
    // Only type larger than 8 points is reduced; a font sized in pixels reports a point size of -1
    // and is kept as it is.
    if (small.pointSizeF() > 8)
        small.setPointSizeF(8);
    setFont(small);
    // With a text height of 13, rows are 15 pixels apart and groups 22, since line + line / 2 is
    // 15 + 7.
    const int line = fontMetrics().height() + 2;
    const int left = 8;
    const int indent = 16;
    int y = 8;

    // Credit line, in two rows: "von Jan Varga" / "und dem Varnelo Team".
    QLabel *by = plainLabel(this, tr("von"), left, y);
    LAuthor = makeLink(QStringLiteral("LAuthor"), AuthorName, mailTo(QStringLiteral("Varnelo")));
    LAuthor->move(by->geometry().right() + 5, y);
    y += line;
    QLabel *with = plainLabel(this, tr("und dem"), left, y);
    LTeam = makeLink(QStringLiteral("LTeam"), TeamName, QUrl(TeamSite));
    LTeam->move(with->geometry().right() + 5, y);
    y += line + line / 2;

    // Support, with the picture at the right.
    const int supportTop = y;
    plainLabel(this, tr("Support:"), left, y, true);
    y += line;
    LForum = makeLink(QStringLiteral("LForum"), tr("Forum"), QUrl(forumUrl));
    LForum->move(indent, y);
    y += line;
    LMail =
        makeLink(QStringLiteral("LMail"), tr("E-Mail"), mailTo(QStringLiteral("Varnelo, Support")));
    LMail->move(indent, y);
    y += line + line / 2;

    IAbout = new QLabel(this);
    IAbout->setObjectName(QStringLiteral("IAbout"));
    IAbout->setPixmap(QPixmap(QStringLiteral(":/about/about.gif")));
    // x 128 leaves an 8-pixel right margin beside the 45-pixel picture, whose top aligns with the
    // support heading.
    IAbout->setGeometry(181 - 8 - 45, supportTop, 45, 45);

    // Updates.
    plainLabel(this, tr("Updates:"), left, y, true);
    y += line;
    LTeamUpdates = makeLink(QStringLiteral("LTeamUpdates"), TeamName, QUrl(TeamSite));
    LTeamUpdates->move(indent, y);
    y += line;
    LCommunity = makeLink(QStringLiteral("LCommunity"), tr("STI-Community"), QUrl(communityUrl));
    LCommunity->move(indent, y);
    y += line + line / 2;

    QLabel *version = plainLabel(this, tr("Version:"), left, y, true);
    LVers = new QLabel(this);
    LVers->setObjectName(QStringLiteral("LVers"));
    // For a heading ending at right edge R the label starts at R + 6 and is 167 - R wide, so it
    // ends at 173, 8 pixels inside the dialog.
    LVers->setGeometry(version->geometry().right() + 6, y, 181 - version->geometry().right() - 14,
                       version->height());

    BEx = new QPushButton(tr("Ok"), this);
    BEx->setObjectName(QStringLiteral("BEx"));
    // x 53 centres the 75-pixel button in 181 pixels; y 202 leaves 8 pixels below it.
    BEx->setGeometry(53, 235 - 8 - 25, 75, 25);
    BEx->setDefault(true);
    // Escape rejects a QDialog anyway; the button closes it the same way.
    connect(BEx, &QPushButton::clicked, this, &QDialog::accept);
}

QList<QLabel *> TFAbout::links() const
{
    return {LAuthor, LTeam, LForum, LMail, LTeamUpdates, LCommunity};
}

QUrl TFAbout::linkTarget(const QLabel *link)
{
    // Gives an empty QUrl when the label has no "target" property.
    return link->property("target").toUrl();
}

QLabel *TFAbout::makeLink(const QString &name, const QString &text, const QUrl &target)
{
    auto *link = new QLabel(text, this);
    link->setObjectName(name);
    link->setProperty("target", target);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    link->setCursor(Qt::PointingHandCursor);
    link->setMouseTracking(true);
    // The dialog sees each link's events before the label does.
    link->installEventFilter(this);
    setLinkColour(link, LinkColour);
    link->adjustSize();
    return link;
}

void TFAbout::setLinkColour(QLabel *link, ColourValue colour)
{
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(toQRgb(colour)));
    link->setPalette(palette);
}

void TFAbout::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        // Example: an owner frame centred at (500, 400) and a 190 x 260 dialog frame put the
        // dialog's top-left at (405, 270).
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

void TFAbout::FormShow()
{
    LVers->setText(QStringLiteral(VARNELO_VERSION));
}

void TFAbout::mouseMoveEvent(QMouseEvent *event)
{
    // The dialog's mouse tracking delivers moves without a button, so moving off a link onto the
    // dialog undoes its hover colour.
    FormMouseMove();
    QDialog::mouseMoveEvent(event);
}

void TFAbout::FormMouseMove()
{
    for (QLabel *link : links())
        setLinkColour(link, LinkColour);
}

void TFAbout::LinkMouseMove(QLabel *link)
{
    setLinkColour(link, HoverColour);
}

void TFAbout::LinkClick(QLabel *link)
{
    // Nothing reports a target that cannot be opened; the dialog stays open.
    QDesktopServices::openUrl(linkTarget(link));
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    auto *link = qobject_cast<QLabel *>(watched);
    if (link && links().contains(link)) {
        switch (event->type()) {
        case QEvent::MouseMove:
            LinkMouseMove(link);
            // Consuming the move keeps it from passing on to the dialog, whose handler would reset
            // the colour at once.
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A release outside the link, or with another button, opens nothing; every release on
            // a link is consumed.
            if (mouse->button() == Qt::LeftButton &&
                link->rect().contains(mouse->position().toPoint()))
                LinkClick(link);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
