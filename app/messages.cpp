#include "app/messages.h"

QString Message(int id)
{
    switch (id) {
    case MsgErrorCaption:
        return QStringLiteral("Fehler!");
    case MsgLoadStiFailed:
        return QStringLiteral("Fehler beim Laden der STI-Datei.");
    case MsgCannotOpenFile:
        return QStringLiteral("Datei konnte nicht geöffnet werden.");
    case MsgAttentionCaption:
        return QStringLiteral("Achtung!");
    case MsgSaveChangesQuestion:
        return QStringLiteral("Die Änderungen an der aktuellen Datei wurden noch nicht "
                              "gespeichert. Soll dies jetzt geschehen?");
    case MsgSaveStiFailed:
        return QStringLiteral("Fehler beim Speichern der STI-Datei.");
    case MsgSavePaletteFailed:
        return QStringLiteral("Fehler beim Speichern der Palette.");
    case MsgLoadPaletteFailed:
        return QStringLiteral("Fehler beim Laden der Palette.");
    case MsgFileTypeDescription:
        return QStringLiteral("JA2 STI-Bilddatei");
    case MsgOpenVerb:
        return QStringLiteral("Ö&ffnen");
    case MsgPaletteFilter:
        return QStringLiteral("Alle Paletten|*.stp;*.col;*.act;*.bmp|STI Palette|*.stp|"
                              "Sirtech Palette|*.col|Photoshop Palette|*.act|Bitmap|*.bmp");
    case MsgFileNotFound:
        return QStringLiteral("Die angegebene Datei konnte nicht gefunden werden!");
    case MsgStiFilter:
        return QStringLiteral("STI-Datei|*.sti");
    case MsgBitmapFilter:
        return QStringLiteral("Bitmap|*.bmp");
    case MsgSupportForumUrl:
        return QStringLiteral("https://varnelo.example.org/forum");
    case MsgCommunitySiteUrl:
        return QStringLiteral("https://varnelo.example.org/");
    default:
        return QString();
    }
}
