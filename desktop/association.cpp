/*
 * Registers or removes the program as the per-user default handler of STI files. On Windows it
 * writes the extension and program-id keys below the user's Classes hive through QSettings and
 * reports a failed sync. Elsewhere registerProgram writes a MIME package and a desktop entry from
 * built-in resources, then edits mimeapps.list through MimeAppsList so this program's desktop file
 * heads the type's handlers; unregister reverses these steps. Both end by running the desktop's
 * cache tools where present. Each file write goes through writeFile, which follows a symbolic link
 * and creates missing folders, and failures come back as a Result with a readable text and the
 * system's reason.
 */
#include "desktop/association.h"
#include "sti/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QSettings>
#else
#include <QProcess>
#include <QStandardPaths>
#endif

FileAssociation::FileAssociation(const QString &typeDescription, const QString &openVerb)
    : m_typeDescription(typeDescription), m_openVerb(openVerb)
{
}

QString FileAssociation::mimeType()
{
    return QStringLiteral("application/x-sti");
}

QString FileAssociation::desktopFileName()
{
    return QStringLiteral("varnelo.desktop");
}

#ifdef Q_OS_WIN

// The per-user part of HKEY_CLASSES_ROOT: writable without administrator rights,
// and what the shell reads first.
namespace {

const QString ClassesRoot = QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes");
const QString ProgId = QStringLiteral("Varnelo");

FileAssociation::Result settingsResult(QSettings &settings)
{
    // sync writes the pending values to the registry; only afterwards does status tell whether
    // writing failed.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return {};
    return {false, FileAssociation::tr("Die Registrierung konnte nicht geändert werden."),
            QString()};
}

} // namespace

bool FileAssociation::isRegistered() const
{
    QSettings classes(ClassesRoot, QSettings::NativeFormat);
    // QSettings maps a "Default" name to the key's unnamed default value, where the shell looks up
    // the program id of an extension.
    return classes.value(QStringLiteral(".sti/Default")).toString() == ProgId;
}

FileAssociation::Result FileAssociation::registerProgram(const QString &executablePath)
{
    const QString program = QDir::toNativeSeparators(executablePath);
    QSettings classes(ClassesRoot, QSettings::NativeFormat);
    classes.setValue(QStringLiteral(".sti/Default"), ProgId);
    classes.setValue(ProgId + QStringLiteral("/Default"), m_typeDescription);
    // Names "open" as the verb a double click runs; the next line sets that verb's caption in the
    // context menu.
    classes.setValue(ProgId + QStringLiteral("/shell/Default"), QStringLiteral("open"));
    classes.setValue(ProgId + QStringLiteral("/shell/open/Default"), m_openVerb);
    // The file's path stays unquoted: the program reads its whole command line
    // as one path.
    classes.setValue(ProgId + QStringLiteral("/shell/open/command/Default"),
                     QLatin1Char('"') + program + QStringLiteral("\" %1"));
    // The icon is given as the program path followed by an icon index after the comma.
    classes.setValue(ProgId + QStringLiteral("/DefaultIcon/Default"),
                     program + QStringLiteral(",1"));
    return settingsResult(classes);
}

FileAssociation::Result FileAssociation::unregister()
{
    QSettings classes(ClassesRoot, QSettings::NativeFormat);
    // Removing a group deletes the whole key together with its subkeys.
    classes.remove(QStringLiteral(".sti"));
    classes.remove(ProgId);
    return settingsResult(classes);
}

#else // freedesktop

namespace {

const QString DefaultSection = QStringLiteral("[Default Applications]");

// An XDG base directory: the variable when it holds an absolute path, else
// the fallback below the home folder.
QString xdgDir(const char *variable, const QString &fallback)
{
    // Relative values are ignored: XDG_CONFIG_HOME set to "cfg" gives the home folder plus
    // "/.config", while "/tmp/x/" is cleaned to "/tmp/x".
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallback;
}

QString configHome()
{
    return xdgDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataHome()
{
    return xdgDir("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

// The reason defaults to empty for failures the system gave no text for, such as a missing
// resource.
FileAssociation::Result writeError(const QString &path, const QString &reason = QString())
{
    return {false,
            FileAssociation::tr("Die Datei „%1“ konnte nicht geschrieben werden.")
                .arg(QDir::toNativeSeparators(path)),
            reason};
}

FileAssociation::Result removeError(const QString &path, const QString &reason)
{
    return {false,
            FileAssociation::tr("Die Datei „%1“ konnte nicht gelöscht werden.")
                .arg(QDir::toNativeSeparators(path)),
            reason};
}

// reason must point to a string; it is filled only when removing fails.
bool removeFile(const QString &path, QString *reason)
{
    QFile file(path);
    if (file.remove())
        return true;
    *reason = file.errorString();
    return false;
}

bool writeFile(const QString &path, const QByteArray &contents, QString *reason)
{
    // A file kept elsewhere and linked here stays a link.
    const QFileInfo info(path);
    // symLinkTarget returns an absolute path, so the folder below is the link target's folder and
    // the link itself is left in place.
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QString folder = QFileInfo(target).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        // mkpath gives no reason; the usual one is a file standing where a
        // folder of the path should be.
        *reason = FileAssociation::tr("Der Ordner „%1“ kann nicht angelegt werden.")
                      .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return AtomicFile::write(target, contents, reason);
}

// Returns an empty array when the resource cannot be opened and also when it is empty; callers
// treat both as failure.
QByteArray resourceText(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Lets the desktop's caches know about the new or removed files; the
// registration itself does not depend on them, so a missing tool is fine.
void refreshCaches()
{
    const struct
    {
        QString tool;
        QString folder;
    } updates[] = {
        {QStringLiteral("update-mime-database"), dataHome() + QStringLiteral("/mime")},
        {QStringLiteral("update-desktop-database"), dataHome() + QStringLiteral("/applications")},
    };
    for (const auto &update : updates) {
        const QString tool = QStandardPaths::findExecutable(update.tool);
        if (tool.isEmpty() || !QFileInfo(update.folder).isDir())
            continue;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, {update.folder});
        // A tool still running after 30 seconds is killed; the short second wait lets the killed
        // process end before QProcess goes out of scope.
        if (!process.waitForFinished(30000))
            process.kill();
        process.waitForFinished(1000);
    }
}

// The lines of mimeapps.list and the place of the STI type's entry in its
// [Default Applications] section.
struct MimeAppsList
{
    QStringList lines;
    qsizetype sectionStart = -1; // index of the section header, -1 when missing
    qsizetype sectionEnd = -1;   // index one past the section's last line
    qsizetype entry = -1;        // index of the STI type's line, -1 when missing

    static bool isHeader(const QString &line)
    {
        return line.trimmed().startsWith(QLatin1Char('['));
    }

    // Example: lines "[Added Associations]", "x=y", "[Default Applications]",
    // "application/x-sti=a.desktop;", "" and "[Other]" give sectionStart 2, entry 3 and sectionEnd
    // 5.
    explicit MimeAppsList(const QByteArray &text)
    {
        if (!text.isEmpty()) {
            lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
            // A text ending in a newline would otherwise yield an empty last line, and text()
            // would add one more blank line on every write.
            if (lines.last().isEmpty())
                lines.removeLast();
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (isHeader(lines[i])) {
                // The first header after [Default Applications] closes it; only the first such
                // section counts, and entries in a later duplicate are not found.
                if (sectionStart >= 0 && sectionEnd < 0)
                    sectionEnd = i;
                if (lines[i].trimmed() == DefaultSection && sectionStart < 0)
                    sectionStart = i;
                continue;
            }
            // Only the first STI line inside the section becomes the entry; lines outside it are
            // kept untouched.
            if (sectionStart >= 0 && sectionEnd < 0 && entry < 0 &&
                keyOf(lines[i]) == FileAssociation::mimeType())
                entry = i;
        }
        // A section that runs to the end of the file ends at lines.size().
        if (sectionStart >= 0 && sectionEnd < 0)
            sectionEnd = lines.size();
    }

    static QString keyOf(const QString &line)
    {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without '=' has an empty key, so headers, comments and blank lines never match
        // the type.
        return equals < 0 ? QString() : line.left(equals).trimmed();
    }

    QStringList handlers() const
    {
        if (entry < 0)
            return {};
        // Everything after the first '=' is split at ';', dropping empty parts: "a.desktop;
        // b.desktop;" gives a.desktop and b.desktop.
        const QString value = lines[entry].mid(lines[entry].indexOf(QLatin1Char('=')) + 1);
        QStringList list = value.trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &item : list)
            item = item.trimmed();
        return list;
    }

    void setHandlers(const QStringList &list)
    {
        // An empty list means no handler is left, so the line is removed instead of being written
        // with no value.
        if (list.isEmpty()) {
            if (entry >= 0)
                removeEntry();
            return;
        }
        const QString line = FileAssociation::mimeType() + QLatin1Char('=') +
                             list.join(QLatin1Char(';')) + QLatin1Char(';');
        if (entry >= 0) {
            lines[entry] = line;
        } else if (sectionStart >= 0) {
            // After the section's last non-empty line.
            qsizetype at = sectionEnd;
            while (at > sectionStart + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, line);
        } else {
            // A new section goes at the end, after a blank separator unless the file is empty or
            // already ends blank.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(DefaultSection);
            lines.append(line);
        }
    }

    // Removes the entry, and the section with it when nothing else is left in it.
    void removeEntry()
    {
        // Requires entry to lie inside the section; sectionEnd moves back by the removed line.
        lines.removeAt(entry);
        --sectionEnd;
        entry = -1;
        // Any non-blank line left in the section keeps it, header included.
        for (qsizetype i = sectionStart + 1; i < sectionEnd; ++i)
            if (!lines[i].trimmed().isEmpty())
                return;
        lines.remove(sectionStart, sectionEnd - sectionStart);
        // The blank line that separated the section from the one before it.
        if (sectionStart > 0 && sectionStart == lines.size() &&
            lines[sectionStart - 1].trimmed().isEmpty())
            lines.removeAt(sectionStart - 1);
        sectionStart = sectionEnd = -1;
    }

    // Lets unregister delete a file that would hold nothing but whitespace.
    bool isBlank() const
    {
        for (const QString &line : lines)
            if (!line.trimmed().isEmpty())
                return false;
        return true;
    }

    // The text always ends with one newline, so an empty list gives a single "\n".
    QByteArray text() const { return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(); }
};

QByteArray readMimeAppsList(bool *ok = nullptr, QString *reason = nullptr)
{
    QFile file(FileAssociation::mimeAppsListPath());
    if (!file.exists()) {
        // A missing file counts as readable and empty, so the first registration creates it.
        if (ok)
            *ok = true;
        return QByteArray();
    }
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    if (!opened && reason)
        *reason = file.errorString();
    // An unopenable file yields empty contents with ok false, and callers stop instead of
    // overwriting a file they could not read.
    return opened ? file.readAll() : QByteArray();
}

// Quotes one argument of a desktop entry's Exec key when it needs quoting.
QString quoteExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument or one containing any reserved character is quoted.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return argument;
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        // Inside the quotes these four characters get a backslash, so a"b becomes "a\"b".
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

} // namespace

QString FileAssociation::mimeAppsListPath()
{
    return configHome() + QStringLiteral("/mimeapps.list");
}

QString FileAssociation::desktopEntryPath()
{
    return dataHome() + QStringLiteral("/applications/") + desktopFileName();
}

QString FileAssociation::mimePackagePath()
{
    return dataHome() + QStringLiteral("/mime/packages/varnelo.xml");
}

QString FileAssociation::execLine(const QString &executablePath)
{
    // Example: a path /opt/my tools/prog gives "/opt/my tools/prog" %f; a backslash added by
    // quoting is doubled below, so a"b ends as "a\\"b".
    QString argument = quoteExecArgument(executablePath);
    // Field codes start with %; a literal one is written twice. Then the
    // value's own escaping of the key file format doubles every backslash.
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // %f lets the desktop pass one local file path as the argument.
    return argument + QStringLiteral(" %f");
}

bool FileAssociation::isRegistered() const
{
    const MimeAppsList list(readMimeAppsList());
    const QStringList handlers = list.handlers();
    // Counts as registered only when this program's desktop file is the first handler; being
    // listed further down does not count.
    return !handlers.isEmpty() && handlers.first() == desktopFileName();
}

FileAssociation::Result FileAssociation::registerProgram(const QString &executablePath)
{
    // The type and the program first, the default last: a failure on the way
    // leaves the type unregistered.
    QString reason;
    const QByteArray mimePackage = resourceText(QStringLiteral(":/desktop/varnelo-mime.xml"));
    if (mimePackage.isEmpty() || !writeFile(mimePackagePath(), mimePackage, &reason))
        return writeError(mimePackagePath(), reason);

    QByteArray entry = resourceText(QStringLiteral(":/desktop/varnelo.desktop.in"));
    // The placeholder takes the Exec line of the absolute path, so a relative executablePath is
    // resolved against the current folder.
    entry.replace("@VARNELO_EXEC@",
                  execLine(QFileInfo(executablePath).absoluteFilePath()).toUtf8());
    if (entry.isEmpty() || !writeFile(desktopEntryPath(), entry, &reason))
        return writeError(desktopEntryPath(), reason);

    bool readable = false;
    // The list must be read before it is rewritten; an unreadable file is reported instead of
    // being replaced by a list holding only this program.
    MimeAppsList list(readMimeAppsList(&readable, &reason));
    if (!readable)
        return writeError(mimeAppsListPath(), reason);
    QStringList handlers = list.handlers();
    // removeAll followed by prepend moves this program to the front without a duplicate: handlers
    // a.desktop then this program become this program then a.desktop.
    handlers.removeAll(desktopFileName());
    handlers.prepend(desktopFileName());
    list.setHandlers(handlers);
    if (!writeFile(mimeAppsListPath(), list.text(), &reason))
        return writeError(mimeAppsListPath(), reason);

    // The caches are refreshed only after all three files are written.
    refreshCaches();
    return {};
}

FileAssociation::Result FileAssociation::unregister()
{
    bool readable = false;
    QString reason;
    const QByteArray text = readMimeAppsList(&readable, &reason);
    if (!readable)
        return writeError(mimeAppsListPath(), reason);
    MimeAppsList list(text);
    QStringList handlers = list.handlers();
    // The list is rewritten only when this program's name was in it; the other handlers keep their
    // order.
    if (handlers.removeAll(desktopFileName()) > 0) {
        list.setHandlers(handlers);
        if (list.isBlank()) {
            // Nothing but our entry was in it.
            if (!removeFile(mimeAppsListPath(), &reason))
                return removeError(mimeAppsListPath(), reason);
        } else if (!writeFile(mimeAppsListPath(), list.text(), &reason)) {
            return writeError(mimeAppsListPath(), reason);
        }
    }

    // Missing files are skipped; a failed removal returns before the cache refresh.
    for (const QString &path : {desktopEntryPath(), mimePackagePath()}) {
        if (QFileInfo::exists(path) && !removeFile(path, &reason))
            return removeError(path, reason);
    }
    refreshCaches();
    return {};
}

#endif
