#pragma once
// The program's numbered message table: captions and texts of message boxes,
// dialog titles and file-dialog filters, looked up by number.

#include <QString>

class QFileDevice;

// Ids of the table; every error box uses MsgErrorCaption as its caption.
enum MessageId : int
{
    MsgErrorCaption = 1,
    MsgLoadStiFailed = 2,
    MsgCannotOpenFile = 3,
    MsgAttentionCaption = 4,
    MsgSaveChangesQuestion = 5,
    MsgSaveStiFailed = 6,
    MsgSavePaletteFailed = 7,
    MsgLoadPaletteFailed = 8,
    MsgFileTypeDescription = 9,
    MsgOpenVerb = 10,
    MsgPaletteFilter = 11,
    MsgFileNotFound = 12,
    MsgStiFilter = 13,
    MsgBitmapFilter = 14,
    MsgSupportForumUrl = 15,
    MsgCommunitySiteUrl = 16,
};

// The text of message id; an empty string for an id outside the table.
QString Message(int id);

// The informative text under an error box about a file: the file's name and,
// when there is one, the reason the system gave.
QString fileErrorDetails(const QString &path, const QString &reason = QString());
// fileErrorDetails with the reason file's last error gave, if it had one.
QString fileErrorDetails(const QFileDevice &file);
// fileErrorDetails with the system's reason why path cannot be opened for
// reading (none when it can).
QString openErrorDetails(const QString &path);
