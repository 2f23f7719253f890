#include "app/modalseam.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QStringList>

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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString PlatformModalSeam::openFileName(QWidget *parent, const FileDialogRequest &request)
{
    return runFileDialog(parent, request, false, QString());
}

QString PlatformModalSeam::saveFileName(QWidget *parent, const FileDialogRequest &request)
{
    // The save dialog is shared by several commands and shows the name it held
    // at its last use.
    const QString chosen = runFileDialog(parent, request, true, m_lastSaveName);
    if (!chosen.isEmpty())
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
