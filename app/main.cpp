// Varnelo: start-up. The whole command line is one path of a file to open.

#include "app/application.h"
#include "app/paths.h"
#include "app/tstimain.h"
#include "desktop/language.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <exception>

namespace {

// Shows an exception that escaped a command and lets the program go on.
class Application : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            QMessageBox::critical(activeWindow(), applicationDisplayName(),
                                  QString::fromLocal8Bit(error.what()));
        } catch (...) {
            QMessageBox::critical(activeWindow(), applicationDisplayName(),
                                  QCoreApplication::translate("main", "Unbekannter Fehler."));
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    nameApplication();

    // A language chosen in the window takes effect here, at the next start.
    installTranslation(app, QLocale::system(),
                       readLanguageChoice(QSettings(SettingsFilePath(), QSettings::IniFormat)));

    QStringList words = QApplication::arguments();
    if (!words.isEmpty())
        words.removeFirst();
    TSTIMain window(words.join(QLatin1Char(' ')));
    window.show();
    return QApplication::exec();
}
