#include "app/modalseam.h"

#include "app/paths.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>

FileDialogRequest fileRequestBeside(const QString &documentPath, const QString &title,
                                    const QString &filter, const QString &defaultSuffix)
{
    FileDialogRequest request;
    request.title = title;
    request.directory = DirectoryPart(documentPath);
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    return request;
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

void PlatformModalSeam::message(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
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

QString runFileDialog(QWidget *parent, const FileDialogRequest &request, bool save,
                      const QString &presetName)
{
    QFileDialog dialog(parent, request.title, request.directory,
                       ModalSeam::qtFilter(request.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The open dialog takes names of files that do not exist (the command then
    // reports them); the save dialog replaces files without asking.
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!presetName.isEmpty())
        dialog.selectFile(presetName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // A name typed without extension gets the one of the chosen filter where
    // that filter names a single extension (PNG gets ".png"); selectedFiles()
    // applies the suffix when asked.
    if (save)
        dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter(), request.defaultSuffix));
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

} // namespace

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
