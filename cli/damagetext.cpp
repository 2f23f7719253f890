/*
 * Turns the damage StiDamage finds into the one-line texts that info and export share. damageText
 * joins a picture's faults with "; " in a fixed order: size fields that disagree, data ending
 * early, long rows, short rows, then left-over bytes. It yields an empty string when none apply.
 * Both damageLines overloads put the overlapping-records message first, then prefix each picture's
 * text with "picture N: ", for a loaded document or for an outline.
 */
#include "damagetext.h"

#include "sti/sti.h"
#include "sti/stiformat.h"
#include "sti/stioutline.h"

namespace Cli {

namespace {

QString rows(int count)
{
    // Keeps the counts readable, e.g. 1 gives "1 row" and 3 gives "3 rows".
    return count == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(count);
}

} // namespace

QString damageText(const StiDamage::Picture &damage, int width, int height)
{
    QStringList parts;
    if (damage.pageSizeDisagrees) {
        const StiDamage::PageSize &page = damage.page;
        // The header's byte count is 2 x width x height, computed in 64 bits so a large header
        // cannot overflow int; for example, 640 x 480 gives 614400 bytes.
        parts << QStringLiteral("the size fields disagree: the header gives %1 x %2 pixels (%3 "
                                "bytes), offset 8 gives %4 bytes of pixel data; read as %5 x %6")
                     .arg(page.width)
                     .arg(page.height)
                     .arg(2 * std::int64_t(page.width) * page.height)
                     .arg(page.dataBytes)
                     .arg(StiFormat::SinglePageWidth)
                     .arg(StiFormat::SinglePageHeight);
    }
    const StiCodec::StreamDamage &s = damage.stream;
    // A negative endsInRow means the data reached every row.
    if (s.endsInRow >= 0)
        parts << QStringLiteral("the data ends in row %1 of %2").arg(s.endsInRow).arg(height);
    // Only the first long row is named, while the count in brackets covers every long row.
    if (s.longRows)
        parts << QStringLiteral("row %1 holds %2 pixels for a width of %3 (%4 too long, cut off)")
                     .arg(s.firstLongRow)
                     .arg(s.firstLongPixels)
                     .arg(width)
                     .arg(rows(s.longRows));
    if (s.shortRows)
        parts << QStringLiteral("row %1 ends after %2 of %3 pixels (%4 too short, filled with "
                                "transparent pixels)")
                     .arg(s.firstShortRow)
                     .arg(s.firstShortPixels)
                     .arg(width)
                     .arg(rows(s.shortRows));
    if (s.leftOver)
        parts << QStringLiteral("%1 bytes are left over after the last row").arg(s.leftOver);
    return parts.join(QStringLiteral("; "));
}

QString overlappingRecordsText()
{
    return QStringLiteral("the animation records would overlap the pixel data (a cut file); "
                          "they were not read, and no picture is a key frame");
}

QStringList damageLines(const Sti &document)
{
    QStringList lines;
    if (document.recordsOverlapData())
        lines << overlappingRecordsText();
    for (const StiDamage::Picture &d : StiDamage::damagedPictures(document)) {
        const StiPicture &p = document.picture(d.index);
        lines << QStringLiteral("picture %1: %2")
                     .arg(d.index)
                     .arg(damageText(d, p.Width(), p.Height()));
    }
    return lines;
}

QStringList damageLines(const StiOutline &outline)
{
    QStringList lines;
    if (outline.recordsOverlapData())
        lines << overlappingRecordsText();
    // Every index is tested, and pictures whose damage has nothing set are skipped, so only
    // damaged pictures give a line.
    for (int i = 0; i < outline.count(); ++i) {
        const StiDamage::Picture d = StiDamage::ofPicture(outline, i);
        if (!d.any())
            continue;
        const StiOutline::Picture &p = outline.picture(i);
        lines << QStringLiteral("picture %1: %2").arg(i).arg(damageText(d, p.width, p.height));
    }
    return lines;
}

} // namespace Cli
