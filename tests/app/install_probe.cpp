// Copied into an installed bin folder by tst_install: prints where the program
// started from there looks for the standard palette and keeps its settings.

#include "app/paths.h"
#include "colour/palettefiles.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // As the program itself names the application.
    QCoreApplication::setApplicationName(QStringLiteral("Varnelo"));
    QTextStream out(stdout);
    out << standardPalettePath() << '\n' << SettingsFilePath() << '\n';
    return 0;
}
