/*
 * Sets the application's name, its build-time version and the default window icon on QApplication.
 */
#include "app/application.h"

#include "resources/resources.h"

#include <QApplication>

void nameApplication()
{
    QApplication::setApplicationName(QStringLiteral("Varnelo"));
    QApplication::setApplicationVersion(QStringLiteral(VARNELO_VERSION));
    QApplication::setWindowIcon(varneloIcon(QStringLiteral("varnelo")));
}
