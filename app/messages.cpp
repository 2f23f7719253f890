/*
 * Maps message ids to texts and builds the informative text of error boxes. Ids 1 to 14 index
 * Texts at id - 1 and are translated in the "Messages" context when asked for, and the two address
 * ids return fixed strings. The detail helpers join the path, in native separators, and the
 * system's reason on separate lines.
 */
#include "app/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>

namespace {

// Texts 1 to 14; the web addresses 15 and 16 are not translated.
constexpr std::array<const char *, 14> Texts{
    QT_TRANSLATE_NOOP("Messages", "Fehler!"),
    QT_TRANSLATE_NOOP("Messages", "Fehler beim Laden der STI-Datei."),
    QT_TRANSLATE_NOOP("Messages", "Datei konnte nicht geöffnet werden."),
    QT_TRANSLATE_NOOP("Messages", "Achtung!"),
    QT_TRANSLATE_NOOP("Messages", "Die Änderungen an der aktuellen Datei wurden noch nicht "
                                  "gespeichert. Soll dies jetzt geschehen?"),
    QT_TRANSLATE_NOOP("Messages", "Fehler beim Speichern der STI-Datei."),
    QT_TRANSLATE_NOOP("Messages", "Fehler beim Speichern der Palette."),
    QT_TRANSLATE_NOOP("Messages", "Fehler beim Laden der Palette."),
    QT_TRANSLATE_NOOP("Messages", "JA2 STI-Bilddatei"),
    QT_TRANSLATE_NOOP("Messages", "Ö&ffnen"),
    QT_TRANSLATE_NOOP("Messages", "Alle Paletten|*.stp;*.col;*.act;*.bmp|STI Palette|*.stp|"
                                  "Sirtech Palette|*.col|Photoshop Palette|*.act|Bitmap|*.bmp"),
    QT_TRANSLATE_NOOP("Messages", "Die angegebene Datei konnte nicht gefunden werden!"),
    QT_TRANSLATE_NOOP("Messages", "STI-Datei|*.sti"),
    QT_TRANSLATE_NOOP("Messages", "Bitmap|*.bmp"),
};

} // namespace

QString Message(int id)
{
    // For example, id 3 reads Texts[2]; id 0 or 17 falls through to the empty string.
    if (id >= MsgErrorCaption && id <= int(Texts.size()))
        return QCoreApplication::translate("Messages", Texts[std::size_t(id - 1)]);
    if (id == MsgSupportForumUrl)
        return QStringLiteral("https://varnelo.example.org/forum");
    if (id == MsgCommunitySiteUrl)
        return QStringLiteral("https://varnelo.example.org/");
    return QString();
}

QString fileErrorDetails(const QString &path, const QString &reason)
{
    QStringList lines{QDir::toNativeSeparators(path), reason};
    // Drops an empty reason (or path), so no blank line is left in the box.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QString fileErrorDetails(const QFileDevice &file)
{
    // A file with no error gives only its path.
    return fileErrorDetails(file.fileName(),
                            file.error() == QFileDevice::NoError ? QString() : file.errorString());
}

QString openErrorDetails(const QString &path)
{
    // Opening a pipe or a device to learn the reason could wait for ever.
    const QFileInfo info(path);
    // Something that exists but is neither a file nor a folder is not opened, and only its path is
    // shown.
    if (info.exists() && !info.isFile() && !info.isDir())
        return fileErrorDetails(path);
    QFile file(path);
    // When the open succeeds there is no reason, so only the path is returned.
    return fileErrorDetails(path, file.open(QIODevice::ReadOnly) ? QString() : file.errorString());
}
