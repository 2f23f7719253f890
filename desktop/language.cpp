/*
 * Converts the stored language setting to a LanguageChoice and back, decides from the system
 * locale and that choice whether the English texts are shown, and installs the matching
 * translators on the application. installTranslation relies on usesEnglishTexts, so the choice
 * read at start decides the texts for the whole run.
 */
#include "desktop/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <array>
#include <utility>

namespace {

const QString KeyLanguage = QStringLiteral("Common/Language");

// The values kept in the settings.
const std::array<std::pair<LanguageChoice, const char *>, 3> StoredChoices{{
    {LanguageChoice::German, "de"},
    {LanguageChoice::English, "en"},
    {LanguageChoice::System, "system"},
}};

} // namespace

LanguageChoice readLanguageChoice(const QSettings &settings)
{
    // Compared trimmed and without regard to case: " EN " reads as English, while a missing or
    // unknown value gives Default.
    const QString stored = settings.value(KeyLanguage).toString().trimmed();
    for (const auto &[choice, value] : StoredChoices)
        if (stored.compare(QLatin1String(value), Qt::CaseInsensitive) == 0)
            return choice;
    return LanguageChoice::Default;
}

void writeLanguageChoice(QSettings &settings, LanguageChoice choice)
{
    // Default has no stored value, so writing it removes the key.
    for (const auto &[stored, value] : StoredChoices)
        if (stored == choice) {
            settings.setValue(KeyLanguage, QLatin1String(value));
            return;
        }
    settings.remove(KeyLanguage);
}

bool usesEnglishTexts(const QLocale &systemLocale, LanguageChoice choice)
{
    // Examples: a French locale gives English texts under Default, an English locale gives German
    // under Default but English under System.
    const QLocale::Language language = systemLocale.language();
    switch (choice) {
    case LanguageChoice::German:
        return false;
    case LanguageChoice::English:
        return true;
    case LanguageChoice::System:
        return language != QLocale::German;
    case LanguageChoice::Default:
        break;
    }
    // The C (POSIX) locale is an English one.
    return language != QLocale::German && language != QLocale::English && language != QLocale::C;
}

bool installTranslation(QCoreApplication &app, const QLocale &systemLocale, LanguageChoice choice)
{
    if (!usesEnglishTexts(systemLocale, choice)) {
        // The program speaks German; Qt's own dialog buttons should as well.
        auto *qt = new QTranslator(&app);
        if (qt->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            app.installTranslator(qt);
        else
            delete qt;
        return false;
    }
    auto *english = new QTranslator(&app);
    if (!english->load(QStringLiteral(":/i18n/varnelo_en.qm"))) {
        delete english;
        return false;
    }
    // Returns installTranslator's own result, false when the translator is refused.
    return app.installTranslator(english);
}
