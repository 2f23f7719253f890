/*
 * Turns chosen pictures of an indexed document into one 8-bit indexed sheet image plus a JSON
 * description of where each frame sits, then writes both files. build sizes every cell to the
 * largest chosen picture and places cells either in a near-square grid or in one row per picture
 * group. It copies each picture's rows into its cell and records frames and group tags. write
 * needs a sheet from a successful build: it encodes the PNG, then replaces the PNG file, then the
 * JSON beside it.
 */
#include "spritesheet.h"

#include "atomicfile.h"
#include "picturegroups.h"
#include "pngfile.h"
#include "sti.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SpriteSheet {

namespace {

// A sheet larger than this on a side is refused: image viewers and the
// image library's reading limit give up long before.
constexpr int MaxSheetSide = 32768;
// Frames show for this long in tools that play the sheet (the editor's
// initial animation delay).
constexpr int FrameDuration = 100;

// Object with x, y, w and h keys, the shape of the "frame" and "spriteSourceSize" entries.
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

} // namespace

QString jsonPathFor(const QString &pngPath)
{
    const QFileInfo info(pngPath);
    // completeBaseName drops only the last suffix, so "walk.left.png" gives "walk.left.json" in
    // the same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

bool build(const Sti &document, const std::vector<int> &chosen, Layout layout,
           const QString &imageName, Sheet &sheet, QString &error)
{
    if (document.Header.isSinglePage()) {
        error = QStringLiteral("a single page (type code 4) is one picture already");
        return false;
    }
    // Indices keep their list order and duplicates stay; out-of-range ones are dropped silently.
    std::vector<int> pictures;
    for (const int index : chosen)
        if (index >= 0 && index < document.count())
            pictures.push_back(index);
    // Only an empty list means all pictures: a list whose indices are all out of range falls
    // through to the "no pictures" error below.
    if (chosen.empty())
        for (int i = 0; i < document.count(); ++i)
            pictures.push_back(i);
    if (pictures.empty()) {
        error = QStringLiteral("the file holds no pictures");
        return false;
    }

    // Cells of the largest picture's size, placed by the layout; frame f
    // shows picture pictures[f].
    const int count = int(pictures.size());
    // Starting at 1 keeps the image non-empty even when every chosen picture is 0 x 0.
    int cellWidth = 1;
    int cellHeight = 1;
    for (const int index : pictures) {
        cellWidth = std::max<int>(cellWidth, document.picture(index).Width());
        cellHeight = std::max<int>(cellHeight, document.picture(index).Height());
    }
    // allGroups is indexed by document picture index, so it is mapped to frame order here.
    const std::vector<int> allGroups = pictureGroups(document);
    std::vector<int> groups(static_cast<std::size_t>(count), 0);
    for (int f = 0; f < count; ++f)
        groups[std::size_t(f)] = allGroups[std::size_t(pictures[std::size_t(f)])];
    const auto sameGroup = [&](int f) {
        // Frame 0 never continues a group, so it always starts a row and a tag.
        return f > 0 && groups[std::size_t(f)] == groups[std::size_t(f - 1)];
    };
    std::vector<QPoint> cells(static_cast<std::size_t>(count));
    int columns = 0;
    int rows = 0;
    if (layout == Layout::Grid) {
        // For 10 frames: columns = ceil(sqrt(10)) = 4, rows = (10 + 3) / 4 = 3, and frame 5 lands
        // in cell (1, 1).
        columns = int(std::ceil(std::sqrt(double(count))));
        rows = (count + columns - 1) / columns;
        for (int f = 0; f < count; ++f)
            cells[std::size_t(f)] = QPoint(f % columns, f / columns);
    } else {
        // For groups 0,0,1,1,1 the cells are (0,0), (1,0), (0,1), (1,1), (2,1), giving 3 columns;
        // rows counts row breaks and becomes 2 after the final increment.
        int column = 0;
        for (int f = 0; f < count; ++f) {
            if (f > 0 && !sameGroup(f))
                ++rows;
            column = sameGroup(f) ? column + 1 : 0;
            cells[std::size_t(f)] = QPoint(column, rows);
            columns = std::max(columns, column + 1);
        }
        ++rows;
    }
    // The products are widened to 64 bits so a huge count or picture cannot overflow before the
    // comparison.
    if (qint64(columns) * cellWidth > MaxSheetSide || qint64(rows) * cellHeight > MaxSheetSide) {
        error = QStringLiteral("the sheet would be %1 x %2 pixels; at most %3 on a side")
                    .arg(qint64(columns) * cellWidth)
                    .arg(qint64(rows) * cellHeight)
                    .arg(MaxSheetSide);
        return false;
    }
    QImage image(columns * cellWidth, rows * cellHeight, QImage::Format_Indexed8);
    if (image.isNull()) {
        error = QStringLiteral("not enough memory for the sheet");
        return false;
    }
    // Cell areas no picture covers keep palette index 0.
    image.fill(0);

    const QString name = QFileInfo(imageName).completeBaseName();
    QJsonArray frames;
    for (int f = 0; f < count; ++f) {
        const int index = pictures[std::size_t(f)];
        const StiPicture &picture = document.picture(index);
        const QImage pixels = picture.PeekBitmap();
        // The first picture that has pixels supplies the colour table; the document palette is
        // only the fallback at the end.
        if (!pixels.isNull() && image.colorCount() == 0)
            image.setColorTable(pixels.colorTable());
        const int x = cells[std::size_t(f)].x() * cellWidth;
        const int y = cells[std::size_t(f)].y() * cellHeight;
        // A picture without pixels still gets a frame entry, with zero size at its cell's corner.
        const int w = pixels.isNull() ? 0 : pixels.width();
        const int h = pixels.isNull() ? 0 : pixels.height();
        for (int row = 0; row < h; ++row)
            std::memcpy(image.scanLine(y + row) + x, pixels.constScanLine(row), std::size_t(w));
        frames.append(QJsonObject{
            {QStringLiteral("filename"), QStringLiteral("%1 %2").arg(name).arg(index)},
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
    if (image.colorCount() == 0)
        image.setColorTable(document.Header.PaletteHandle);
    // Tags count frames, as the frames of the sheet are numbered.
    QJsonArray tags;
    for (int f = 0; f < count; ++f) {
        if (sameGroup(f))
            continue;
        // Each run of consecutive frames in one group becomes one tag, counted in frames: groups
        // 0,0,1,1,1 give tags 0 to 1 and 2 to 4.
        int last = f;
        while (last + 1 < count && sameGroup(last + 1))
            ++last;
        tags.append(QJsonObject{
            {QStringLiteral("name"), QStringLiteral("group %1").arg(groups[std::size_t(f)])},
            {QStringLiteral("from"), f},
            {QStringLiteral("to"), last},
            {QStringLiteral("direction"), QStringLiteral("forward")},
        });
    }
    const QJsonObject meta{
        {QStringLiteral("app"), QStringLiteral("Varnelo")},
        {QStringLiteral("image"), QFileInfo(imageName).fileName()},
        {QStringLiteral("format"), QStringLiteral("I8")},
        {QStringLiteral("size"), size(image.width(), image.height())},
        {QStringLiteral("scale"), QStringLiteral("1")},
        {QStringLiteral("frameTags"), tags},
    };
    // sheet is only assigned on success; on every error return it is left as it was.
    sheet.image = image;
    sheet.json = QJsonObject{{QStringLiteral("frames"), frames}, {QStringLiteral("meta"), meta}};
    return true;
}

bool write(const Sheet &sheet, const QString &pngPath, QString &failedPath, QString &reason)
{
    QByteArray png;
    if (!PngFile::write(sheet.image, -1, png)) {
        failedPath = pngPath;
        reason = QStringLiteral("cannot encode the sheet as PNG (out of memory)");
        return false;
    }
    // The PNG is replaced before the JSON is tried, so a failed JSON write leaves the new PNG
    // beside the old JSON.
    if (!AtomicFile::write(pngPath, png, &reason)) {
        failedPath = pngPath;
        return false;
    }
    const QString jsonPath = jsonPathFor(pngPath);
    if (!AtomicFile::write(jsonPath, QJsonDocument(sheet.json).toJson(), &reason)) {
        failedPath = jsonPath;
        return false;
    }
    return true;
}

} // namespace SpriteSheet
