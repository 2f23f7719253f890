#include "desktop/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool usesEnglishTexts(const QLocale &systemLocale)
{
    // The C (POSIX) locale is an English one.
    const QLocale::Language language = systemLocale.language();
    return language != QLocale::German && language != QLocale::English && language != QLocale::C;
}

bool installTranslation(QCoreApplication &app, const QLocale &systemLocale)
{
    if (!usesEnglishTexts(systemLocale)) {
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
    return app.installTranslator(english);
}
