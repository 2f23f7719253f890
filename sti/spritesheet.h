#pragma once
// Sprite sheets: pictures of an indexed document in one indexed PNG with the
// document's palette, and beside it a JSON file in the layout Aseprite
// writes for its sheets (each frame's place, size and display offsets;
// groups, a key frame and the pictures up to the next, as frame tags), so
// that tools that read those sheets read ours. The command line and the
// editor both write them.

#include <QImage>
#include <QJsonObject>
#include <QString>

#include <vector>

class Sti;

namespace SpriteSheet {

enum class Layout
{
    // Cells of the largest picture's size, as many columns as rows.
    Grid,
    // A row of cells per group.
    RowsPerGroup,
};

struct Sheet
{
    QImage image; // Format_Indexed8 with the document's palette
    QJsonObject json;
};

// The sheet of the given pictures of document (indices in list order; all
// of them when empty) for a PNG named imageName. False with a reason in
// error for a single page, no pictures, or a sheet too large.
bool build(const Sti &document, const std::vector<int> &pictures, Layout layout,
           const QString &imageName, Sheet &sheet, QString &error);

// The JSON file beside pngPath: the same name ending in .json.
QString jsonPathFor(const QString &pngPath);

// Writes the sheet's PNG to pngPath and its JSON beside it, each file
// replaced only when all of it was written. False with the file and the
// system's reason in failedPath and reason.
bool write(const Sheet &sheet, const QString &pngPath, QString &failedPath, QString &reason);

} // namespace SpriteSheet
