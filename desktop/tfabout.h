#pragma once
// The About dialog: the program's version and six links to its makers, the
// support forum and the community site. Created once with the main window and
// shown modally again and again.

#include "sti/colourvalue.h"

#include <QDialog>
#include <QList>
#include <QUrl>

class QLabel;
class QPushButton;

class TFAbout : public QDialog
{
    Q_OBJECT

public:
    // forumUrl and communityUrl are texts 15 and 16 of the message table.
    TFAbout(QWidget *parent, const QString &forumUrl, const QString &communityUrl);

    // The six link labels, in their order on the dialog.
    QLabel *LAuthor;      // credit line: e-mail to the author
    QLabel *LTeam;        // credit line: the makers' group
    QLabel *LForum;       // "Support:": the forum
    QLabel *LMail;        // "Support:": e-mail to the author
    QLabel *LTeamUpdates; // "Updates:": the makers' group
    QLabel *LCommunity;   // "Updates:": the community site
    QLabel *IAbout;       // the picture
    QLabel *LVers;
    QPushButton *BEx;

    QList<QLabel *> links() const;
    // The address a link label opens.
    static QUrl linkTarget(const QLabel *link);

    // Colours of a link label's text (0x00BBGGRR values).
    static constexpr ColourValue LinkColour = 0x000000;
    static constexpr ColourValue HoverColour = 0xFF0000;

protected:
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormMouseMove();
    void LinkMouseMove(QLabel *link);
    void LinkClick(QLabel *link);

    QLabel *makeLink(const QString &name, const QString &text, const QUrl &target);
    static void setLinkColour(QLabel *link, ColourValue colour);
};
