#pragma once
// Every modal interaction of the program goes through this interface, so that
// tests can replace it with scripted answers (see tests/support/scripteddialogs.h).

#include <QFont>
#include <QString>
#include <optional>

class QDialog;
class QFileDialog;
class QWidget;

struct FileDialogRequest
{
    QString title;
    QString directory;     // start folder
    QString filter;        // in the "Description|*.a;*.b|..." form of the message table
    QString defaultSuffix; // without the dot
    bool mustExist = false;
    // The save dialog starts with the name chosen at the last such request;
    // otherwise the name field starts empty.
    bool reuseLastName = false;
};

// A request whose dialog starts in the folder of documentPath, or in the
// home folder when that is no folder a dialog can safely list (see
// safeStartFolder).
FileDialogRequest fileRequestBeside(const QString &documentPath, const QString &title,
                                    const QString &filter, const QString &defaultSuffix);

// folder when it is an existing folder on an ordinary file system; the home
// folder otherwise. Listing a folder of the kernel's pseudo file systems
// (/proc, /sys, /dev) can hang a file dialog on files that never end.
QString safeStartFolder(const QString &folder);

class ModalSeam
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel
    };

    virtual ~ModalSeam() = default;

    // A message box with a single OK button; informative, when given, is a
    // second, smaller text under text (the file and the system's reason).
    void message(QWidget *parent, const QString &caption, const QString &text,
                 const QString &informative = QString())
    {
        showMessage(parent, caption, text, informative);
    }
    virtual Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text) = 0;
    // An empty result means the user cancelled.
    virtual QString openFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual QString saveFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual std::optional<QFont> font(QWidget *parent, const QFont &initial) = 0;
    // Shows one of our own dialogs modally and returns its result code.
    virtual int exec(QDialog &dialog) = 0;

    // Converts "Description|*.a;*.b|..." into Qt's "Description (*.a *.b);;..." form.
    static QString qtFilter(const QString &filter);

protected:
    virtual void showMessage(QWidget *parent, const QString &caption, const QString &text,
                             const QString &informative) = 0;
};

// Hands every call on to another seam that can be exchanged at any time, so
// that dialogs created once with the window follow the seam a test installs.
class ForwardingModalSeam : public ModalSeam
{
public:
    void setTarget(ModalSeam *target) { m_target = target; }
    ModalSeam *target() const { return m_target; }

    Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text) override
    {
        return m_target->askYesNoCancel(parent, caption, text);
    }
    QString openFileName(QWidget *parent, const FileDialogRequest &request) override
    {
        return m_target->openFileName(parent, request);
    }
    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override
    {
        return m_target->saveFileName(parent, request);
    }
    std::optional<QFont> font(QWidget *parent, const QFont &initial) override
    {
        return m_target->font(parent, initial);
    }
    int exec(QDialog &dialog) override { return m_target->exec(dialog); }

protected:
    void showMessage(QWidget *parent, const QString &caption, const QString &text,
                     const QString &informative) override
    {
        m_target->message(parent, caption, text, informative);
    }

private:
    ModalSeam *m_target = nullptr;
};

// Sets up the program's file dialog for request: Qt's own dialog, whose
// listing the program controls, starting in a safe folder, naming files by
// their names alone (their contents are never read to choose an icon or a
// type) and not following symbolic links. save chooses the save dialog.
void setUpFileDialog(QFileDialog &dialog, const FileDialogRequest &request, bool save);

// The real dialogs of the platform.
class PlatformModalSeam : public ModalSeam
{
public:
    Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text) override;
    QString openFileName(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<QFont> font(QWidget *parent, const QFont &initial) override;
    int exec(QDialog &dialog) override;

protected:
    void showMessage(QWidget *parent, const QString &caption, const QString &text,
                     const QString &informative) override;

private:
    QString m_lastSaveName; // file name part shown again where a request reuses it
};
