#pragma once
// Sprite sheets: every picture of an indexed STI file in one PNG with the
// file's palette, and beside it a JSON file in the layout Aseprite writes for
// its sheets (each frame's place and size; groups, a key frame and the
// pictures up to the next, as frame tags), so that tools that read those
// sheets read ours. The JSON also carries, under meta.varnelo, the manifest
// that an export writes, so that the sheet builds the file again.

#include <QString>

namespace Cli {

struct Batch;
struct Source;

enum class SheetLayout
{
    // Cells of the largest picture's size, as many columns as rows.
    Grid,
    // A row of cells per group.
    RowsPerGroup,
};

// Writes the sheet of source to pngPath and its JSON beside it (the same name
// ending in .json); false with a reason in error.
bool writeSheet(const Source &source, const QString &pngPath, SheetLayout layout, QString &error);

// Whether path names a sheet's JSON file rather than an export's folder.
bool isSheetJson(const QString &path);

// Builds the STI file of a sheet from its JSON (and the PNG it names, beside
// it) and writes it to outPath: byte for byte the file the sheet was made of
// when nothing was changed and its streams were in the form Varnelo writes.
bool importSheet(const QString &jsonPath, const QString &outPath, QString &error,
                 const Batch &batch);

} // namespace Cli
