#pragma once
// A ModalSeam for GUI tests: the test queues the answers of the next modal
// dialogs, in order, before it presses a button. Message boxes (OK only) need
// no answer and are recorded for the test to check. A modal call with no
// answer queued, or one of another kind than queued, fails the test at once
// and is answered with "cancel", so a test never hangs on a dialog.

#include "app/modalseam.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

class ScriptedDialogs : public ModalSeam
{
public:
    // What a message box or question said. Two boxes compare equal by what
    // they say at first sight (caption and text); tests about the details
    // under the text or about the box's place read those fields themselves.
    struct Box
    {
        QString caption;
        QString text;
        QString informative = {};
        bool overShownWindow = false; // its parent window was on screen
        bool operator==(const Box &other) const
        {
            return caption == other.caption && text == other.text;
        }
    };

    // --- scripting -----------------------------------------------------------
    void answer(Answer answer) { push({Kind::Question, answer, {}, {}, {}}); }
    // An empty path cancels the dialog.
    void openFile(const QString &path) { push({Kind::OpenFile, {}, path, {}, {}}); }
    void saveFile(const QString &path) { push({Kind::SaveFile, {}, path, {}, {}}); }
    void font(std::optional<QFont> chosen) { push({Kind::Font, {}, {}, chosen, {}}); }
    // The callback acts on the dialog instead of a user (it is never shown)
    // and returns the dialog's result code.
    void exec(std::function<int(QDialog &)> act) { push({Kind::Exec, {}, {}, {}, std::move(act)}); }

    // --- what happened ---------------------------------------------------------
    // Message boxes shown since the last take, oldest first.
    QList<Box> takeMessages() { return std::exchange(m_messages, {}); }
    // Questions (yes/no/cancel) shown since the last take.
    QList<Box> takeQuestions() { return std::exchange(m_questions, {}); }
    // The file dialogs' settings, oldest first.
    QList<FileDialogRequest> takeFileRequests() { return std::exchange(m_fileRequests, {}); }
    // Answers queued but not asked for.
    int pending() const { return int(m_steps.size()); }
    // Forgets everything, for the next test.
    void reset()
    {
        m_steps.clear();
        m_messages.clear();
        m_questions.clear();
        m_fileRequests.clear();
    }
    // For a test's cleanup: fails when a queued answer was not asked for or a
    // message box (with checkQuestions, also a question) went untaken, and
    // forgets everything either way.
    void verifyAllTaken(bool checkQuestions)
    {
        const int left = pending();
        const QList<Box> messages = takeMessages();
        const QList<Box> questions = takeQuestions();
        reset();
        QCOMPARE(left, 0);
        QCOMPARE(messages, QList<Box>());
        if (checkQuestions)
            QCOMPARE(questions, QList<Box>());
    }

    // --- ModalSeam -------------------------------------------------------------
    Answer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text) override
    {
        m_questions.append({caption, text, {}, shown(parent)});
        const auto step = next(Kind::Question, text);
        return step ? step->answer : Answer::Cancel;
    }

    QString openFileName(QWidget *, const FileDialogRequest &request) override
    {
        m_fileRequests.append(request);
        const auto step = next(Kind::OpenFile, request.title);
        return step ? step->path : QString();
    }

    QString saveFileName(QWidget *, const FileDialogRequest &request) override
    {
        m_fileRequests.append(request);
        const auto step = next(Kind::SaveFile, request.title);
        return step ? step->path : QString();
    }

    std::optional<QFont> font(QWidget *, const QFont &) override
    {
        const auto step = next(Kind::Font, QStringLiteral("font dialog"));
        return step ? step->font : std::nullopt;
    }

    int exec(QDialog &dialog) override
    {
        const auto step = next(Kind::Exec, dialog.objectName());
        return step && step->act ? step->act(dialog) : int(QDialog::Rejected);
    }

protected:
    void showMessage(QWidget *parent, const QString &caption, const QString &text,
                     const QString &informative) override
    {
        m_messages.append({caption, text, informative, shown(parent)});
    }

private:
    // The parent's window is on the screen (not merely about to show).
    static bool shown(const QWidget *parent)
    {
        const QWindow *window = parent ? parent->window()->windowHandle() : nullptr;
        return window && window->isVisible();
    }

    enum class Kind
    {
        Question,
        OpenFile,
        SaveFile,
        Font,
        Exec
    };
    struct Step
    {
        Kind kind;
        Answer answer = Answer::Cancel;
        QString path;
        std::optional<QFont> font;
        std::function<int(QDialog &)> act;
    };

    static const char *name(Kind kind)
    {
        switch (kind) {
        case Kind::Question:
            return "yes/no/cancel question";
        case Kind::OpenFile:
            return "open dialog";
        case Kind::SaveFile:
            return "save dialog";
        case Kind::Font:
            return "font dialog";
        case Kind::Exec:
            return "dialog";
        }
        return "?";
    }

    void push(Step step) { m_steps.push_back(std::move(step)); }

    std::optional<Step> next(Kind kind, const QString &what)
    {
        if (m_steps.empty() || m_steps.front().kind != kind) {
            const QByteArray failure =
                QStringLiteral("unscripted %1 (%2)%3")
                    .arg(QLatin1String(name(kind)), what,
                         m_steps.empty() ? QString()
                                         : QStringLiteral(", expected a %1")
                                               .arg(QLatin1String(name(m_steps.front().kind))))
                    .toUtf8();
            QTest::qFail(failure.constData(), __FILE__, __LINE__);
            return std::nullopt;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        return step;
    }

    std::deque<Step> m_steps;
    QList<Box> m_messages;
    QList<Box> m_questions;
    QList<FileDialogRequest> m_fileRequests;
};

Q_DECLARE_METATYPE(ScriptedDialogs::Box)

inline char *toString(const ScriptedDialogs::Box &box)
{
    return QTest::toString(QStringLiteral("[%1] %2").arg(box.caption, box.text));
}
