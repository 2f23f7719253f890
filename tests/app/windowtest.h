#pragma once
// What every window test stands on: a folder of its own that also holds the
// settings file, scripted dialogs, and the main window made and shown the
// way the program makes it at start-up.

#include "app/tstimain.h"
#include "support/scripteddialogs.h"
#include "windowdriver.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>

class WindowTest : public QObject
{
protected:
    TSTIMain &w() { return *m_window; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString settingsPath() const { return path(QStringLiteral("Varnelo.ini")); }

    // For initTestCase: the settings go to the test's own folder. False when
    // the folder could not be made.
    [[nodiscard]] bool useOwnFolder()
    {
        if (!m_dir.isValid())
            return false;
        qputenv("VARNELO_INI", settingsPath().toUtf8());
        return true;
    }

    // A new window, file (when given) named on its command line; false when it
    // never showed.
    [[nodiscard]] bool startWindow(const QString &file = QString())
    {
        m_window.reset();
        m_window = std::make_unique<TSTIMain>(file, &m_dialogs);
        return showAtStart(*m_window);
    }

    // For cleanup: the window closes without asking to save when unsaved
    // changes do not matter to the test, and every scripted answer must have
    // been asked for (with checkQuestions, every question answered too).
    void closeWindow(bool checkQuestions, bool discardChanges = false)
    {
        if (m_window && discardChanges)
            m_window->Edit.State.Modified = false;
        m_window.reset();
        m_dialogs.verifyAllTaken(checkQuestions);
    }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TSTIMain> m_window;
};
