/*
 * Writes an STI file as a sprite sheet PNG with JSON beside it, and builds an STI file again from
 * such a sheet. writeSheet lays out the chosen pictures and, for a sheet of every picture, runs a
 * full export into a temporary folder to embed its manifest under meta.varnelo. importSheet
 * reverses this: it reads that manifest and gives its files names of its own. It writes the
 * palette from the sheet's colour table and cuts each frame out of the sheet into a temporary
 * folder laid out as an export. It then hands that folder to importSti.
 */
#include "spritesheet.h"

#include "exchange.h"
#include "manifest.h"
#include "picturelist.h"
#include "source.h"

#include "colour/palettefiles.h"
#include "sti/atomicfile.h"
#include "sti/pngfile.h"
#include "sti/spritesheet.h"
#include "sti/sti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

namespace Cli {

namespace {

// Adds to the sheet's JSON, under meta.varnelo, the manifest an export of
// source writes, which the import of the sheet needs.
bool addManifest(const Source &source, SpriteSheet::Sheet &sheet, QString &error)
{
    // The export is used only for its manifest; QTemporaryDir removes the folder when this
    // function returns.
    QTemporaryDir exported;
    if (!exported.isValid() || !exportSti(source, exported.path(), ImageFormat::Png, error))
        return false;
    QFile manifestFile(QDir(exported.path()).filePath(QStringLiteral("manifest.json")));
    if (!manifestFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the exported manifest");
        return false;
    }
    // meta is copied out, changed and stored back, since value() returns a copy.
    QJsonObject meta = sheet.json.value(QStringLiteral("meta")).toObject();
    // A manifest that does not parse becomes an empty object, which importSheet refuses as a sheet
    // without meta.varnelo.
    meta[QStringLiteral("varnelo")] = QJsonDocument::fromJson(manifestFile.readAll()).object();
    sheet.json[QStringLiteral("meta")] = meta;
    return true;
}

} // namespace

bool writeSheet(const Source &source, const QString &pngPath, SheetLayout layout,
                const PictureList *chosen, QString &error)
{
    Sti document;
    if (!loadSti(source, document, error))
        return false;
    std::vector<int> pictures;
    // Without a --pictures list, pictures stays empty, which SpriteSheet::build and the test below
    // take as the whole file.
    if (chosen && !chosen->resolve(document.count(), pictures, error))
        return false;
    // A list of every picture is the whole file.
    if (int(pictures.size()) == document.count())
        pictures.clear();
    SpriteSheet::Sheet sheet;
    if (!SpriteSheet::build(document, pictures, layout, QFileInfo(pngPath).fileName(), sheet,
                            error))
        return false;
    // Only a sheet of the whole file gets a manifest, and importSheet refuses any sheet without
    // one.
    if (pictures.empty() && !addManifest(source, sheet, error))
        return false;
    QString failedPath, reason;
    if (!SpriteSheet::write(sheet, pngPath, failedPath, reason)) {
        error = cannotWrite(failedPath, reason);
        return false;
    }
    return true;
}

bool isSheetJson(const QString &path)
{
    const QFileInfo info(path);
    // Case-insensitive: "sheet.JSON" counts, while a folder named "x.json" does not, since it must
    // be a regular file.
    return info.isFile() && info.suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0;
}

bool importSheet(const QString &jsonPath, const QString &outPath, QString &error,
                 const Batch &batch)
{
    // The JSON's name goes before the error as before any other source's.
    const auto refuse = [&](const QString &why) {
        error = why;
        return false;
    };
    QFile jsonFile(jsonPath);
    if (!jsonFile.open(QIODevice::ReadOnly))
        return refuse(jsonFile.errorString());
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(jsonFile.readAll(), &parseError);
    // An empty or malformed file, or JSON whose top level is not an object, is refused with the
    // parser's message.
    if (!json.isObject())
        return refuse(parseError.errorString());
    const QJsonObject meta = json.object().value(QStringLiteral("meta")).toObject();
    const QJsonArray frames = json.object().value(QStringLiteral("frames")).toArray();
    // The files the manifest names are ours to choose: the sheet's frames
    // and palette get names of our own in the temporary folder, whatever the
    // JSON says, so that no name in it can point elsewhere.
    QJsonObject manifestObject = meta.value(QStringLiteral("varnelo")).toObject();
    QJsonArray pictureEntries = manifestObject.value(QStringLiteral("pictures")).toArray();
    // Picture i with a file becomes frame_i.png, so the third picture is frame_2.png; pictures
    // without pixels keep their empty file.
    for (qsizetype i = 0; i < pictureEntries.size(); ++i) {
        QJsonObject entry = pictureEntries[i].toObject();
        if (!entry.value(QStringLiteral("file")).toString().isEmpty())
            entry[QStringLiteral("file")] = QStringLiteral("frame_%1.png").arg(i);
        pictureEntries[i] = entry;
    }
    // The list is stored back only when present, so an absent pictures key is still reported by
    // manifestFromJson.
    if (manifestObject.contains(QStringLiteral("pictures")))
        manifestObject[QStringLiteral("pictures")] = pictureEntries;
    if (!manifestObject.value(QStringLiteral("palette")).toString().isEmpty())
        manifestObject[QStringLiteral("palette")] = QStringLiteral("palette.act");
    const QByteArray manifestJson = QJsonDocument(manifestObject).toJson();
    Manifest manifest;
    QString manifestError;
    // An empty meta.varnelo covers both a sheet of only some pictures and JSON made elsewhere.
    if (manifestObject.isEmpty() || !manifestFromJson(manifestJson, manifest, manifestError))
        return refuse(manifestObject.isEmpty()
                          ? QStringLiteral("not a Varnelo sheet of a whole file (no "
                                           "meta.varnelo): only the sheet of every picture "
                                           "builds the file again")
                          : manifestError);
    // Frames pair with pictures by position, so the counts must match.
    if (frames.size() != qsizetype(manifest.pictures.size()))
        return refuse(QStringLiteral("%1 frames for %2 pictures")
                          .arg(frames.size())
                          .arg(manifest.pictures.size()));
    const QString image = meta.value(QStringLiteral("image")).toString();
    // Must be a bare file name: "sheet.png" passes, "../sheet.png" or "sub/sheet.png" does not, so
    // the PNG is read only from the JSON's folder.
    if (image.isEmpty() || QFileInfo(image).fileName() != image)
        return refuse(QStringLiteral("meta.image must name a file beside the JSON"));
    const QString pngPath = QFileInfo(jsonPath).dir().filePath(image);
    QFile pngFile(pngPath);
    QString reason;
    const QImage sheet =
        pngFile.open(QIODevice::ReadOnly) ? PngFile::read(pngFile, reason) : QImage();
    if (sheet.isNull())
        return refuse(QStringLiteral("%1: %2").arg(pngPath, reason.isEmpty() ? pngFile.errorString()
                                                                             : reason));

    // The sheet cut into the folder an export writes, which the import reads.
    QTemporaryDir folder;
    if (!folder.isValid())
        return refuse(QStringLiteral("cannot make a temporary folder"));
    const QDir dir(folder.path());
    if (!AtomicFile::write(dir.filePath(QStringLiteral("manifest.json")), manifestJson, &reason))
        return refuse(reason);
    if (!manifest.palette.isEmpty()) {
        // An indexed manifest needs an 8-bit indexed sheet to take its palette from.
        if (sheet.format() != QImage::Format_Indexed8)
            return refuse(QStringLiteral("the sheet has no palette"));
        // An empty multi-page Sti serves only to carry the colours to savePaletteFile.
        Sti paletteHolder;
        paletteHolder.New(MultiPage);
        std::array<std::uint32_t, 256> colours{};
        const QList<QRgb> table = sheet.colorTable();
        // Up to 256 entries are packed with red in the low byte, green next and blue above; alpha
        // is dropped and a shorter table leaves the rest 0. Opaque red, 0xFFFF0000 as a QRgb,
        // becomes 0x000000FF.
        for (qsizetype i = 0; i < std::min<qsizetype>(table.size(), 256); ++i)
            colours[std::size_t(i)] = std::uint32_t(qRed(table[i])) |
                                      std::uint32_t(qGreen(table[i])) << 8 |
                                      std::uint32_t(qBlue(table[i])) << 16;
        paletteHolder.SetPalette(colours);
        if (savePaletteFile(paletteHolder, dir.filePath(manifest.palette), &reason) !=
            PaletteFileResult::Ok)
            return refuse(reason);
    }
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const ManifestPicture &picture = manifest.pictures[std::size_t(i)];
        if (picture.file.isEmpty())
            continue;
        const QJsonObject frame = frames[i].toObject().value(QStringLiteral("frame")).toObject();
        // A missing coordinate reads as -1, so a frame without one fails the check below.
        const QRect place(
            frame.value(QStringLiteral("x")).toInt(-1), frame.value(QStringLiteral("y")).toInt(-1),
            frame.value(QStringLiteral("w")).toInt(-1), frame.value(QStringLiteral("h")).toInt(-1));
        // The place must match the manifest's size exactly and lie wholly on the sheet.
        if (place.width() != picture.width || place.height() != picture.height ||
            !sheet.rect().contains(place))
            return refuse(QStringLiteral("frame %1 is not a %2 x %3 place on the sheet")
                              .arg(i)
                              .arg(picture.width)
                              .arg(picture.height));
        QByteArray png;
        // sheet.copy keeps the indexed format and colour table, so each frame file carries the
        // sheet's palette.
        if (!PngFile::write(sheet.copy(place), 1, png))
            return refuse(QStringLiteral("cannot encode frame %1 (out of memory)").arg(i));
        if (!AtomicFile::write(dir.filePath(picture.file), png, &reason))
            return refuse(reason);
    }
    // importSti reads the folder as an export's: the manifest, palette and frame files written
    // above.
    return importSti(folder.path(), outPath, error, batch);
}

} // namespace Cli
