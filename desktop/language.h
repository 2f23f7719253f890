#pragma once
// Chooses the language of the user interface at start: the built-in German
// texts on German and English systems, the English translation on every
// other system, unless the user chose a language (kept in the settings and
// taken at the next start).

class QCoreApplication;
class QLocale;
class QSettings;

// The user's choice: none (the rule above), German, English, or the system's
// own language, which is German on a German system and English on any other.
enum class LanguageChoice
{
    Default,
    German,
    English,
    System
};

// The choice kept in settings ([Common] Language: "de", "en" or "system");
// anything else is no choice.
LanguageChoice readLanguageChoice(const QSettings &settings);
void writeLanguageChoice(QSettings &settings, LanguageChoice choice);

// True when the program shows its English texts for systemLocale and choice.
bool usesEnglishTexts(const QLocale &systemLocale, LanguageChoice choice = LanguageChoice::Default);

// Installs the English translation where usesEnglishTexts says so, and Qt's
// German texts for its own dialog buttons otherwise. Returns whether the
// English translation was installed.
bool installTranslation(QCoreApplication &app, const QLocale &systemLocale,
                        LanguageChoice choice = LanguageChoice::Default);
