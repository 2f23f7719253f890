#pragma once
// Palette files of a document: saving, loading by extension (".stp", ".act",
// ".col", ".bmp", anything else), the palette stored in an STI file, and the
// standard palette "pals.bin". The window maps the results to its messages.

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

class QIODevice;
class Sti;

enum class PaletteFileResult
{
    Ok,
    CannotOpen,  // the file cannot be opened for reading (message 3)
    ShortRead,   // the file ended inside the entry data (message 8); entries read keep their values
    NotABitmap,  // a ".bmp" the image reader cannot read; the palette is unchanged
    WriteFailed, // the palette could not be written (message 7); an existing file is kept
};

// The extension of the file name in path, from its last dot, dot included;
// empty when the name has no dot.
QString fileExtension(const QString &path);

// Writes the 768 bytes of entry data, after the two bytes 08 03 when the
// extension is exactly ".col" (case-sensitive). The file is replaced only
// when everything was written; reason, when given, receives the system's
// reason for a failure.
PaletteFileResult savePaletteFile(const Sti &document, const QString &path,
                                  QString *reason = nullptr);

// Replaces the palette from a file, chosen by the lower-cased extension:
// ".bmp" derives it from the picture's colours, ".col" skips two bytes, any
// other file is entry data from byte 0 (bytes after it are ignored).
// errorText receives the image reader's message for NotABitmap.
PaletteFileResult loadPaletteFile(Sti &document, const QString &path, QString *errorText = nullptr);

// The same for the contents of an open file; extension is the lower-cased
// extension that chooses how they are read.
PaletteFileResult readPaletteFile(Sti &document, QIODevice &file, const QString &extension,
                                  QString *errorText = nullptr);

// Reads entry data from path at offset: 64 for the palette of an STI file,
// 0 for "pals.bin".
PaletteFileResult loadPaletteAt(Sti &document, const QString &path, qint64 offset);

// Restores the palette a document started with: for a single page the
// standard palette, for an indexed document the palette stored in its file
// documentFileName on disk (unsaved palette changes are discarded).
PaletteFileResult resetPalette(Sti &document, const QString &documentFileName);
// The file resetPalette reads: the standard palette or documentFileName.
QString resetPaletteSource(const Sti &document, const QString &documentFileName);

// The 256 colours 0x00BBGGRR derived from a picture by median cut; entries
// beyond the colours the cut produced are black.
std::array<std::uint32_t, 256> paletteFromImage(const QImage &image);

// The standard palette "pals.bin": beside the executable, else in the
// installed data folders; the path beside the executable when none exists.
QString standardPalettePath();
