#pragma once
// Export of STI files to a folder of images plus a manifest, and the import
// that builds the file again from such a folder.

#include <QString>
#include <QStringList>

namespace Cli {

class Progress;
class Workers;
struct Source;

// How a conversion runs: on which threads, with what PNG compression, and
// where it counts its pictures. The default is one thread and the image
// library's own PNG setting.
struct Batch
{
    Workers *workers = nullptr;
    // zlib level 0 (none, fastest) to 9 (smallest); -1: the library's default.
    int pngLevel = -1;
    Progress *progress = nullptr;
    // Export: a file with damaged pictures is refused, not exported.
    bool strict = false;
};

enum class ImageFormat
{
    Png,
    Bmp
};

// The error of a file that could not be written, with the system's reason
// when there is one.
QString cannotWrite(const QString &path, const QString &reason);

// Writes every picture of the STI file at stiPath into folder (created when
// missing) as picture_NNNN.png (or .bmp), the palette as palette.act and
// manifest.json. Indexed pictures are 8-bit images carrying the palette, index
// 0 transparent in PNG; a single page is an RGB image.
// Damaged pictures are written as they decode, each with a warning (which
// names the picture and what is wrong) added to warnings, and are marked in
// the manifest.
bool exportSti(const Source &source, const QString &folder, ImageFormat format, QString &error,
               const Batch &batch = {}, QStringList *warnings = nullptr);
bool exportSti(const QString &stiPath, const QString &folder, ImageFormat format, QString &error,
               const Batch &batch = {}, QStringList *warnings = nullptr);

// Builds an STI file from a folder laid out as exportSti writes it and writes
// it to outPath, which is replaced only when the whole file was built.
bool importSti(const QString &folder, const QString &outPath, QString &error,
               const Batch &batch = {});

} // namespace Cli
