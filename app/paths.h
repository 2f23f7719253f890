#pragma once
// File-name helpers shared by the window's commands, and where the settings
// file lives.

#include <QString>

// Everything up to and including the last path separator ("" when none).
QString DirectoryPart(const QString &path);
// Everything after the last path separator ("" for a directory path).
QString FileNamePart(const QString &path);

// The start folder when no working directory has been saved yet: the user's
// home folder, ending in a separator.
QString DefaultWorkingDir();

// "Varnelo.ini": the environment variable VARNELO_INI when set (tests use
// it), else beside the executable when that folder is writable, else in the
// user's configuration folder.
QString SettingsFilePath();
