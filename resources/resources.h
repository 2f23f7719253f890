#pragma once
// Access to the program's own artwork in the Qt resource file.

#include <QCursor>
#include <QIcon>
#include <QString>

// The tool cursor with the resource name (e.g. "CRPEN") and its hot spot; the
// standard arrow when there is no such cursor.
QCursor toolCursor(const QString &name);

// The tool-bar icon ":/icons/<name>.png" with its 24- and 32-pixel drawings;
// a null icon when there is no such icon.
QIcon varneloIcon(const QString &name);
