// File association and the About dialog.

#include "app/messages.h"
#include "app/tstimain.h"
#include "desktop/association.h"
#include "desktop/tfabout.h"

#include "resources/resources.h"

#include <QCoreApplication>
#include <QIcon>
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
