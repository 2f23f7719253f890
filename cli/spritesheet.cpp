#include "spritesheet.h"

#include "exchange.h"
#include "manifest.h"
#include "source.h"

#include "colour/palettefiles.h"
#include "sti/atomicfile.h"
#include "sti/picturegroups.h"
#include "sti/pngfile.h"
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
#include <cmath>
#include <cstring>

namespace Cli {

namespace {

// A sheet larger than this on a side is refused: image viewers and the
// image library's reading limit give up long before.
constexpr int MaxSheetSide = 32768;
// Frames show for this long in tools that play the sheet (the editor's
// initial animation delay).
constexpr int FrameDuration = 100;

QJsonObject rect(int x, int y, int w, int h)
{
    return QJsonObject{{QStringLiteral("x"), x},
                       {QStringLiteral("y"), y},
                       {QStringLiteral("w"), w},
                       {QStringLiteral("h"), h}};
}

QJsonObject size(int w, int h)
{
    return QJsonObject{{QStringLiteral("w"), w}, {QStringLiteral("h"), h}};
}

QString jsonPathFor(const QString &pngPath)
{
    const QFileInfo info(pngPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

} // namespace

bool writeSheet(const Source &source, const QString &pngPath, SheetLayout layout, QString &error)
{
    Sti document;
    if (!loadSti(source, document, error))
        return false;
    if (document.Header.isSinglePage()) {
        error = QStringLiteral("a single page (type code 4) is one picture already");
        return false;
    }
    if (document.count() == 0) {
        error = QStringLiteral("the file holds no pictures");
        return false;
    }
    // The manifest an export writes, which the import of the sheet needs.
    QTemporaryDir exported;
    if (!exported.isValid() || !exportSti(source, exported.path(), ImageFormat::Png, error))
        return false;
    QFile manifestFile(QDir(exported.path()).filePath(QStringLiteral("manifest.json")));
    if (!manifestFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the exported manifest");
        return false;
    }
    const QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();

    // Cells of the largest picture's size, placed by the layout.
    const int count = document.count();
    int cellWidth = 1;
    int cellHeight = 1;
    for (const StiPicture &picture : document.Pictures) {
        cellWidth = std::max<int>(cellWidth, picture.Width());
        cellHeight = std::max<int>(cellHeight, picture.Height());
    }
    const std::vector<int> groups = pictureGroups(document);
    std::vector<QPoint> cells(static_cast<std::size_t>(count));
    int columns = 0;
    int rows = 0;
    if (layout == SheetLayout::Grid) {
        columns = int(std::ceil(std::sqrt(double(count))));
        rows = (count + columns - 1) / columns;
        for (int i = 0; i < count; ++i)
            cells[std::size_t(i)] = QPoint(i % columns, i / columns);
    } else {
        int column = 0;
        for (int i = 0; i < count; ++i) {
            column = i > 0 && groups[std::size_t(i)] == groups[std::size_t(i - 1)] ? column + 1 : 0;
            cells[std::size_t(i)] = QPoint(column, groups[std::size_t(i)]);
            columns = std::max(columns, column + 1);
        }
        rows = groups.back() + 1;
    }
    if (qint64(columns) * cellWidth > MaxSheetSide || qint64(rows) * cellHeight > MaxSheetSide) {
        error = QStringLiteral("the sheet would be %1 x %2 pixels; at most %3 on a side")
                    .arg(qint64(columns) * cellWidth)
                    .arg(qint64(rows) * cellHeight)
                    .arg(MaxSheetSide);
        return false;
    }
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_Indexed8);
    if (sheet.isNull()) {
        error = QStringLiteral("not enough memory for the sheet");
        return false;
    }
    sheet.fill(0);

    const QString name = QFileInfo(pngPath).completeBaseName();
    QJsonArray frames;
    for (int i = 0; i < count; ++i) {
        const StiPicture &picture = document.picture(i);
        const QImage pixels = picture.PeekBitmap();
        if (!pixels.isNull() && sheet.colorCount() == 0)
            sheet.setColorTable(pixels.colorTable());
        const int x = cells[std::size_t(i)].x() * cellWidth;
        const int y = cells[std::size_t(i)].y() * cellHeight;
        const int w = pixels.isNull() ? 0 : pixels.width();
        const int h = pixels.isNull() ? 0 : pixels.height();
        for (int row = 0; row < h; ++row)
            std::memcpy(sheet.scanLine(y + row) + x, pixels.constScanLine(row), std::size_t(w));
        frames.append(QJsonObject{
            {QStringLiteral("filename"), QStringLiteral("%1 %2").arg(name).arg(i)},
            {QStringLiteral("frame"), rect(x, y, w, h)},
            {QStringLiteral("rotated"), false},
            {QStringLiteral("trimmed"), false},
            {QStringLiteral("spriteSourceSize"), rect(0, 0, w, h)},
            {QStringLiteral("sourceSize"), size(w, h)},
            {QStringLiteral("duration"), FrameDuration},
            {QStringLiteral("offset"), QJsonObject{{QStringLiteral("x"), picture.OffsetX},
                                                   {QStringLiteral("y"), picture.OffsetY}}},
        });
    }
    if (sheet.colorCount() == 0)
        sheet.setColorTable(document.Header.PaletteHandle);
    QJsonArray tags;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && groups[std::size_t(i)] == groups[std::size_t(i - 1)])
            continue;
        int last = i;
        while (last + 1 < count && groups[std::size_t(last + 1)] == groups[std::size_t(i)])
            ++last;
        tags.append(QJsonObject{
            {QStringLiteral("name"), QStringLiteral("group %1").arg(groups[std::size_t(i)])},
            {QStringLiteral("from"), i},
            {QStringLiteral("to"), last},
            {QStringLiteral("direction"), QStringLiteral("forward")},
        });
    }
    const QJsonObject meta{
        {QStringLiteral("app"), QStringLiteral("Varnelo")},
        {QStringLiteral("image"), QFileInfo(pngPath).fileName()},
        {QStringLiteral("format"), QStringLiteral("I8")},
        {QStringLiteral("size"), size(sheet.width(), sheet.height())},
        {QStringLiteral("scale"), QStringLiteral("1")},
        {QStringLiteral("frameTags"), tags},
        {QStringLiteral("varnelo"), manifest},
    };
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("frames"), frames},
                                                      {QStringLiteral("meta"), meta}})
                                .toJson();
    QByteArray png;
    if (!PngFile::write(sheet, -1, png)) {
        error = QStringLiteral("cannot encode the sheet as PNG (out of memory)");
        return false;
    }
    QString reason;
    if (!AtomicFile::write(pngPath, png, &reason)) {
        error = cannotWrite(pngPath, reason);
        return false;
    }
    const QString jsonPath = jsonPathFor(pngPath);
    if (!AtomicFile::write(jsonPath, json, &reason)) {
        error = cannotWrite(jsonPath, reason);
        return false;
    }
    return true;
}

bool isSheetJson(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0;
}

bool importSheet(const QString &jsonPath, const QString &outPath, QString &error,
                 const Batch &batch)
{
    const auto refuse = [&](const QString &why) {
        error = QStringLiteral("%1: %2").arg(jsonPath, why);
        return false;
    };
    QFile jsonFile(jsonPath);
    if (!jsonFile.open(QIODevice::ReadOnly))
        return refuse(jsonFile.errorString());
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(jsonFile.readAll(), &parseError);
    if (!json.isObject())
        return refuse(parseError.errorString());
    const QJsonObject meta = json.object().value(QStringLiteral("meta")).toObject();
    const QJsonArray frames = json.object().value(QStringLiteral("frames")).toArray();
    // The files the manifest names are ours to choose: the sheet's frames
    // and palette get names of our own in the temporary folder, whatever the
    // JSON says, so that no name in it can point elsewhere.
    QJsonObject manifestObject = meta.value(QStringLiteral("varnelo")).toObject();
    QJsonArray pictureEntries = manifestObject.value(QStringLiteral("pictures")).toArray();
    for (qsizetype i = 0; i < pictureEntries.size(); ++i) {
        QJsonObject entry = pictureEntries[i].toObject();
        if (!entry.value(QStringLiteral("file")).toString().isEmpty())
            entry[QStringLiteral("file")] = QStringLiteral("frame_%1.png").arg(i);
        pictureEntries[i] = entry;
    }
    if (manifestObject.contains(QStringLiteral("pictures")))
        manifestObject[QStringLiteral("pictures")] = pictureEntries;
    if (!manifestObject.value(QStringLiteral("palette")).toString().isEmpty())
        manifestObject[QStringLiteral("palette")] = QStringLiteral("palette.act");
    const QByteArray manifestJson = QJsonDocument(manifestObject).toJson();
    Manifest manifest;
    QString manifestError;
    if (manifestObject.isEmpty() || !manifestFromJson(manifestJson, manifest, manifestError))
        return refuse(manifestObject.isEmpty()
                          ? QStringLiteral("not a Varnelo sheet (no meta.varnelo)")
                          : manifestError);
    if (frames.size() != qsizetype(manifest.pictures.size()))
        return refuse(QStringLiteral("%1 frames for %2 pictures")
                          .arg(frames.size())
                          .arg(manifest.pictures.size()));
    const QString image = meta.value(QStringLiteral("image")).toString();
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
        if (sheet.format() != QImage::Format_Indexed8)
            return refuse(QStringLiteral("the sheet has no palette"));
        Sti paletteHolder;
        paletteHolder.New(MultiPage);
        std::array<std::uint32_t, 256> colours{};
        const QList<QRgb> table = sheet.colorTable();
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
        const QRect place(
            frame.value(QStringLiteral("x")).toInt(-1), frame.value(QStringLiteral("y")).toInt(-1),
            frame.value(QStringLiteral("w")).toInt(-1), frame.value(QStringLiteral("h")).toInt(-1));
        if (place.width() != picture.width || place.height() != picture.height ||
            !sheet.rect().contains(place))
            return refuse(QStringLiteral("frame %1 is not a %2 x %3 place on the sheet")
                              .arg(i)
                              .arg(picture.width)
                              .arg(picture.height));
        QByteArray png;
        if (!PngFile::write(sheet.copy(place), 1, png))
            return refuse(QStringLiteral("cannot encode frame %1 (out of memory)").arg(i));
        if (!AtomicFile::write(dir.filePath(picture.file), png, &reason))
            return refuse(reason);
    }
    return importSti(folder.path(), outPath, error, batch);
}

} // namespace Cli
