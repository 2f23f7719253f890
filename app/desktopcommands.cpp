// File association and the About dialog.

#include "app/tstimain.h"

#include "resources/resources.h"

#include <QIcon>
#include <QToolButton>

void TSTIMain::ShowAssociationState()
{
    // TODO: read the association; until then the button shows "not associated".
    const QIcon image = varneloIcon(QStringLiteral("asso21"));
    if (!image.isNull()) {
        TBAsso->setIcon(image);
        TBAsso->setText(QString());
    }
}

void TSTIMain::TBAssoClick()
{
    // TODO: associate ".sti" files with the program, or release them.
}

void TSTIMain::TBAboutClick()
{
    // TODO: show the About dialog.
}
