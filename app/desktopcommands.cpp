// File association, the About dialog and the choice of language.

#include "app/messages.h"
#include "app/tstimain.h"
#include "desktop/association.h"
#include "desktop/language.h"
#include "desktop/tfabout.h"

#include "resources/resources.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>
#include <QVariant>

namespace {

// The association button carries the state it shows, so that a click toggles
// what the user sees rather than what some other program changed meanwhile.
const char *const RegisteredProperty = "registered";

FileAssociation stiAssociation()
{
    return FileAssociation(Message(MsgFileTypeDescription), Message(MsgOpenVerb));
}

void showRegistered(QToolButton *button, bool registered)
{
    button->setProperty(RegisteredProperty, registered);
    const QIcon image =
        varneloIcon(registered ? QStringLiteral("asso22") : QStringLiteral("asso21"));
    if (!image.isNull()) {
        button->setIcon(image);
        button->setText(QString());
    }
}

// Long enough to be read, short enough not to hide the bar's fields for long.
constexpr int NoticeShownFor = 5000; // ms

bool shownRegistered(const QToolButton *button)
{
    return button->property(RegisteredProperty).toBool();
}

} // namespace

void TSTIMain::ShowAssociationState()
{
    showRegistered(TBAsso, stiAssociation().isRegistered());
}

void TSTIMain::TBAssoClick()
{
    FileAssociation association = stiAssociation();
    const bool registered = shownRegistered(TBAsso);
    const FileAssociation::Result result =
        registered ? association.unregister()
                   : association.registerProgram(QCoreApplication::applicationFilePath());
    if (!result.ok) {
        // The button keeps its image; parts written before the failure stay.
        Modal().message(this, Message(MsgErrorCaption), result.error, result.reason);
        return;
    }
    showRegistered(TBAsso, !registered);
}

void TSTIMain::TBAboutClick()
{
    Modal().exec(*FAbout);
}

// The languages by their own names; the choice is kept in the settings and
// read at start, since the window's texts are made once.
void TSTIMain::buildLanguageMenu()
{
    PMLanguage = new QMenu(tr("Sprache"), TBAbout);
    PMLanguage->setObjectName(QStringLiteral("PMLanguage"));
    auto *group = new QActionGroup(PMLanguage);
    const auto makeChoice = [&](const char *name, const QString &text, LanguageChoice choice) {
        QAction *action = PMLanguage->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setData(int(choice));
        group->addAction(action);
        return action;
    };
    ALanguageGerman =
        makeChoice("ALanguageGerman", QStringLiteral("Deutsch"), LanguageChoice::German);
    ALanguageEnglish =
        makeChoice("ALanguageEnglish", QStringLiteral("English"), LanguageChoice::English);
    ALanguageSystem = makeChoice("ALanguageSystem", tr("Wie das System"), LanguageChoice::System);
    // Without a choice the menu marks the language in use.
    LanguageChoice chosen = readLanguageChoice(*m_ini);
    if (chosen == LanguageChoice::Default)
        chosen =
            usesEnglishTexts(QLocale::system()) ? LanguageChoice::English : LanguageChoice::German;
    for (QAction *action : group->actions())
        action->setChecked(action->data().toInt() == int(chosen));
    connect(group, &QActionGroup::triggered, this, &TSTIMain::LanguageChosen);
    TBAbout->setMenu(PMLanguage);
    TBAbout->setPopupMode(QToolButton::MenuButtonPopup);
    TBAbout->setFixedSize(34, 22); // room for the drop-down arrow
}

void TSTIMain::LanguageChosen(QAction *choice)
{
    writeLanguageChoice(*m_ini, LanguageChoice(choice->data().toInt()));
    m_ini->sync();
    statusBar()->showMessage(tr("Die gewählte Sprache gilt ab dem nächsten Start."),
                             NoticeShownFor);
}
