#pragma once
// Every modal interaction of the program goes through this interface, so that
// tests can replace it with scripted answers (see tests/support/scripteddialogs.h).

#include <QFont>
#include <QString>
#include <optional>

class QDialog;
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

// A request whose dialog starts in the folder of documentPath.
FileDialogRequest fileRequestBeside(const QString &documentPath, const QString &title,
                                    const QString &filter, const QString &defaultSuffix);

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

    // A message box with a single OK button.
    virtual void message(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text) = 0;
    // An empty result means the user cancelled.
    virtual QString openFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual QString saveFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual std::optional<QFont> font(QWidget *parent, const QFont &initial) = 0;
    // Shows one of our own dialogs modally and returns its result code.
    virtual int exec(QDialog &dialog) = 0;

    // Converts "Description|*.a;*.b|..." into Qt's "Description (*.a *.b);;..." form.
    static QString qtFilter(const QString &filter);
};

// Hands every call on to another seam that can be exchanged at any time, so
// that dialogs created once with the window follow the seam a test installs.
class ForwardingModalSeam : public ModalSeam
{
public:
    void setTarget(ModalSeam *target) { m_target = target; }
    ModalSeam *target() const { return m_target; }

    void message(QWidget *parent, const QString &caption, const QString &text) override
    {
        m_target->message(parent, caption, text);
    }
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

private:
    ModalSeam *m_target = nullptr;
};

// The real dialogs of the platform.
class PlatformModalSeam : public ModalSeam
{
public:
    void message(QWidget *parent, const QString &caption, const QString &text) override;
    Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text) override;
    QString openFileName(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<QFont> font(QWidget *parent, const QFont &initial) override;
    int exec(QDialog &dialog) override;

private:
    QString m_lastSaveName; // file name part shown again where a request reuses it
};
