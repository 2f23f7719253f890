#pragma once
// Chooses the language of the user interface at start: the built-in German
// texts on German and English systems, the English translation on every
// other system.

class QCoreApplication;
class QLocale;

// Installs the English translation when the language of systemLocale is
// neither German nor English (QLocale::system() at start), and Qt's German
// texts for its own dialog buttons otherwise. Returns whether the English
// translation was installed.
bool installTranslation(QCoreApplication &app, const QLocale &systemLocale);

// True when the program shows its English texts for systemLocale.
bool usesEnglishTexts(const QLocale &systemLocale);
