/*
 * Reads and writes a document's 256-entry palette in files, and leaves the entry bytes themselves
 * to the document's ReadPalette and WritePalette. Saving goes through AtomicFile. Loading opens
 * only regular files and picks the reader by extension; for a bitmap it derives the palette from
 * the picture's colours with a ColourCompressor. resetPalette reads back either the standard
 * palette that standardPalettePath finds or the palette at offset 64 of the document's own file.
 */
#include "palettefiles.h"

#include "colourcompressor.h"
#include "sti/atomicfile.h"
#include "sti/colourvalue.h"
#include "sti/picturefile.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString PalsBin = QStringLiteral("pals.bin");

// Opens path for reading. Only regular files count: a directory cannot be
// read, and a read of a pipe or a device may wait for ever.
bool openForReading(QFile &file)
{
    if (!QFileInfo(file.fileName()).isFile())
        return false;
    return file.open(QIODevice::ReadOnly);
}

} // namespace

QString fileExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the file name is searched, so a dot in a folder name is ignored; "a.tar.gz" gives ".gz"
    // and ".hidden" gives the whole name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

PaletteFileResult savePaletteFile(const Sti &document, const QString &path, QString *reason)
{
    // The comparison is exact and case-sensitive, so "PAL.COL" is saved without the prefix even
    // though loading compares lower-cased extensions.
    const bool col = fileExtension(path) == QLatin1String(".col");
    const bool written = AtomicFile::write(
        path,
        [&](QIODevice &out) {
            static const char prefix[2] = {0x08, 0x03};
            // If the prefix is written short, WritePalette is never called, and the false result
            // fails the whole write.
            return (!col || out.write(prefix, 2) == 2) && document.WritePalette(out);
        },
        reason);
    return written ? PaletteFileResult::Ok : PaletteFileResult::WriteFailed;
}

PaletteFileResult loadPaletteFile(Sti &document, const QString &path, QString *errorText)
{
    QFile file(path);
    if (!openForReading(file))
        return PaletteFileResult::CannotOpen;
    return readPaletteFile(document, file, fileExtension(path).toLower(), errorText);
}

PaletteFileResult readPaletteFile(Sti &document, QIODevice &file, const QString &extension,
                                  QString *errorText)
{
    if (extension == QLatin1String(".bmp")) {
        // In memory, so that the reader may seek whatever file is given.
        QBuffer bytes;
        // Reading everything first lets the bitmap reader work on a buffer it can seek, whatever
        // device is given.
        bytes.setData(file.readAll());
        bytes.open(QIODevice::ReadOnly);
        QString reason;
        const QImage image = PictureFile::readBmp(bytes, reason);
        if (image.isNull()) {
            if (errorText)
                *errorText = reason;
            return PaletteFileResult::NotABitmap;
        }
        // The derived colours replace all 256 entries.
        document.SetPalette(paletteFromImage(image));
        return PaletteFileResult::Ok;
    }
    if (extension == QLatin1String(".col"))
        file.read(2); // the prefix is not checked
    return document.ReadPalette(file) ? PaletteFileResult::Ok : PaletteFileResult::ShortRead;
}

PaletteFileResult loadPaletteAt(Sti &document, const QString &path, qint64 offset)
{
    QFile file(path);
    if (!openForReading(file))
        return PaletteFileResult::CannotOpen;
    // A failed seek is reported as a short read, not as a failure to open.
    if (!file.seek(offset))
        return PaletteFileResult::ShortRead;
    return document.ReadPalette(file) ? PaletteFileResult::Ok : PaletteFileResult::ShortRead;
}

QString resetPaletteSource(const Sti &document, const QString &documentFileName)
{
    return document.Header.isSinglePage() ? standardPalettePath() : documentFileName;
}

PaletteFileResult resetPalette(Sti &document, const QString &documentFileName)
{
    // The standard palette is entry data from byte 0; an STI file keeps its
    // palette after the 64-byte header.
    return loadPaletteAt(document, resetPaletteSource(document, documentFileName),
                         document.Header.isSinglePage() ? 0 : 64);
}

std::array<std::uint32_t, 256> paletteFromImage(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    ColourCompressor compressor;
    compressor.Clear();
    // Every pixel counts once; a run of equal pixels is added as one weight.
    QRgb runColour = 0;
    // run is 0 only before the first pixel, and a run carries across row ends, so a colour that
    // ends one row and starts the next counts as one weight.
    std::int32_t run = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The top byte is masked so that it cannot split otherwise equal colours into separate
            // runs.
            const QRgb pixel = row[x] & 0x00FFFFFFu;
            if (run > 0 && pixel == runColour) {
                ++run;
                continue;
            }
            if (run > 0)
                compressor.AddColour(std::int32_t(fromQRgb(runColour)), run);
            runColour = pixel;
            run = 1;
        }
    }
    // The last run is still pending when the loops end, and an image with no pixels adds nothing.
    if (run > 0)
        compressor.AddColour(std::int32_t(fromQRgb(runColour)), run);
    // Asks for at most 256 colours, one for each entry that is read below.
    compressor.Compress(256);
    std::array<std::uint32_t, 256> colours{};
    for (unsigned i = 0; i < 256; ++i)
        colours[i] = compressor.GetColour(i);
    return colours;
}

QString standardPalettePath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(PalsBin);
    if (QFileInfo::exists(beside))
        return beside;
    // An installation keeps it in the data folder of its own prefix first.
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                        QStringLiteral(VARNELO_DATA_FROM_BIN "/") + PalsBin);
    if (QFileInfo::exists(installed))
        return installed;
    // Next come the shared data folders under "varnelo/", then the application's own data folders.
    QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                           QStringLiteral("varnelo/") + PalsBin);
    if (found.isEmpty())
        found = QStandardPaths::locate(QStandardPaths::AppDataLocation, PalsBin);
    // When nothing is found, the path beside the executable is still returned, so a later load
    // fails with CannotOpen instead of working with an empty name.
    return found.isEmpty() ? beside : found;
}
