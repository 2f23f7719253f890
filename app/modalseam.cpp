#include "app/modalseam.h"

#include "app/paths.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>

FileDialogRequest fileRequestBeside(const QString &documentPath, const QString &title,
                                    const QString &filter, const QString &defaultSuffix)
{
    FileDialogRequest request;
    request.title = title;
    request.directory = safeStartFolder(DirectoryPart(documentPath));
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    return request;
}

QString safeStartFolder(const QString &folder)
{
    // File systems whose files are made up by the kernel as they are read.
    static const QStringList pseudo{
        QStringLiteral("proc"),       QStringLiteral("sysfs"),   QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),     QStringLiteral("debugfs"), QStringLiteral("tracefs"),
        QStringLiteral("securityfs"), QStringLiteral("cgroup"),  QStringLiteral("cgroup2"),
        QStringLiteral("configfs"),   QStringLiteral("fusectl"), QStringLiteral("pstore"),
        QStringLiteral("bpf"),        QStringLiteral("efivarfs")};
    const QFileInfo info(folder);
    if (!folder.isEmpty() && info.isDir() && info.isReadable() &&
        !pseudo.contains(QString::fromLatin1(QStorageInfo(folder).fileSystemType())))
        return folder;
    return DefaultWorkingDir();
}

QString ModalSeam::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList pairs;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        pairs << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return pairs.join(QStringLiteral(";;"));
}

void PlatformModalSeam::showMessage(QWidget *parent, const QString &caption, const QString &text,
                                    const QString &informative)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.setInformativeText(informative);
    box.exec();
}

ModalSeam::Answer PlatformModalSeam::askYesNoCancel(QWidget *parent, const QString &caption,
                                                    const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

namespace {

// The extension of a Qt filter such as "PNG (*.png)" when it names exactly
// one; otherwise fallback.
QString filterSuffix(const QString &qtFilterName, const QString &fallback)
{
    const qsizetype open = qtFilterName.lastIndexOf(QLatin1Char('('));
    const qsizetype close = qtFilterName.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return fallback;
    const QString patterns = qtFilterName.mid(open + 1, close - open - 1).trimmed();
    static const QRegularExpression single(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
    const QRegularExpressionMatch match = single.match(patterns);
    return match.hasMatch() ? match.captured(1) : fallback;
}

// Icons and type names from the file's name alone. Qt's own provider sniffs
// the contents of files whose name says nothing, and a read of a special
// file (/proc/kmsg, a device) may never end.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        const QIcon themed = QIcon::fromTheme(type.iconName());
        return themed.isNull() ? QFileIconProvider::icon(File) : themed;
    }

    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeDatabase m_types;
};

// A save dialog gives a name typed without extension the one of the filter
// chosen at the moment it is accepted (PNG gets ".png") where that filter
// names a single extension, so that the question about replacing an existing
// file is asked about the file that will be written.
class FileDialog : public QFileDialog
{
public:
    FileDialog(QWidget *parent, const QString &title, const QString &folder,
               const QString &fallbackSuffix)
        : QFileDialog(parent, title, folder), m_fallbackSuffix(fallbackSuffix)
    {
    }

    void accept() override
    {
        if (acceptMode() == AcceptSave)
            setDefaultSuffix(filterSuffix(selectedNameFilter(), m_fallbackSuffix));
        QFileDialog::accept();
    }

private:
    QString m_fallbackSuffix;
};

QString runFileDialog(QWidget *parent, const FileDialogRequest &request, bool save,
                      const QString &presetName)
{
    // Started in its folder at once: a dialog without one would list the
    // folder where the previous dialog ended.
    FileDialog dialog(parent, request.title, safeStartFolder(request.directory),
                      request.defaultSuffix);
    setUpFileDialog(dialog, request, save);
    if (!presetName.isEmpty())
        dialog.selectFile(presetName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

} // namespace

void setUpFileDialog(QFileDialog &dialog, const FileDialogRequest &request, bool save)
{
    dialog.setWindowTitle(request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    // The provider lives exactly as long as the dialog's listing, which the
    // dialog's children hold and delete before "destroyed" is sent.
    auto *icons = new NameOnlyIconProvider;
    QObject::connect(&dialog, &QObject::destroyed, [icons] { delete icons; });
    dialog.setIconProvider(icons);
    dialog.setDirectory(safeStartFolder(request.directory));
    dialog.setNameFilter(ModalSeam::qtFilter(request.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The open dialog takes names of files that do not exist (the command then
    // reports them); the save dialog asks before it replaces a file.
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
}

QString PlatformModalSeam::openFileName(QWidget *parent, const FileDialogRequest &request)
{
    return runFileDialog(parent, request, false, QString());
}

QString PlatformModalSeam::saveFileName(QWidget *parent, const FileDialogRequest &request)
{
    // Only requests that reuse the last name show it and remember the new one,
    // so a palette or picture name never turns up in the document's dialog.
    const QString chosen =
        runFileDialog(parent, request, true, request.reuseLastName ? m_lastSaveName : QString());
    if (request.reuseLastName && !chosen.isEmpty())
        m_lastSaveName = QFileInfo(chosen).fileName();
    return chosen;
}

std::optional<QFont> PlatformModalSeam::font(QWidget *parent, const QFont &initial)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return chosen;
}

int PlatformModalSeam::exec(QDialog &dialog)
{
    return dialog.exec();
}
