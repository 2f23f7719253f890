#pragma once
// Keyboard shortcuts of the main window: actions that live on the window and
// answer their keys wherever the focus is inside it.

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QWidget>

inline QAction *addWindowShortcut(QWidget *window, const char *name,
                                  const QList<QKeySequence> &keys)
{
    auto *action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}
