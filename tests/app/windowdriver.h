#pragma once
// Small steps that the window tests take the way a user would: open a file
// through the open button, press a shortcut on the active window.

#include "app/tstimain.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QToolButton>

// Shows the window as the program does at start-up; the command line's file
// opens once the window is on the screen. False when it never showed.
[[nodiscard]] inline bool showAtStart(TSTIMain &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// Opens file through the open button, answering its file dialog.
inline void openThroughButton(TSTIMain &window, ScriptedDialogs &dialogs, const QString &file)
{
    dialogs.openFile(file);
    window.TBOpen->click();
}

// Activates the window (shortcuts reach only the active one); false when it
// could not be activated.
[[nodiscard]] inline bool activateForKeys(TSTIMain &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Presses keys as the platform delivers them: to the widget with the
// keyboard focus (the window when none has it), so that a focused text field
// takes what it would take from a user.
[[nodiscard]] inline bool pressShortcutOn(TSTIMain &window, const QKeySequence &keys)
{
    if (!activateForKeys(window))
        return false;
    QWidget *focused = QApplication::focusWidget();
    QTest::keySequence(focused && focused->window() == &window ? focused : &window, keys);
    return true;
}
