/*
 * Parses the --pictures text into inclusive ranges and later checks them against a file's picture
 * count. parse splits on commas, trims each item and reads it as one number or as two numbers
 * around its first dash. resolve marks each named picture in a table of flags and reads the table
 * back in order, which drops duplicates and sorts the result.
 */
#include "picturelist.h"

#include <QStringList>
#include <algorithm>

namespace Cli {

namespace {

// A picture number: digits only, no sign, no more than any count could need.
std::optional<qint64> pictureNumber(QStringView text)
{
    // At most nine ASCII digits: a sign, inner spaces or digits of other scripts are refused, and
    // the value stays below 1,000,000,000.
    if (text.isEmpty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c < u'\x80'; }))
        return std::nullopt;
    return text.toLongLong();
}

} // namespace

std::optional<PictureList> PictureList::parse(const QString &text, QString &problem)
{
    if (text.trimmed().isEmpty()) {
        problem = QStringLiteral("--pictures needs a list of picture numbers such as 0-3,7");
        return std::nullopt;
    }
    PictureList list;
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QString part = item.trimmed();
        // Only the first dash splits the item, so in "2-3-4" the second number is "3-4", which
        // fails.
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        const std::optional<qint64> first =
            pictureNumber(dash < 0 ? QStringView(part) : QStringView(part).left(dash));
        const std::optional<qint64> last =
            dash < 0 ? first : pictureNumber(QStringView(part).mid(dash + 1));
        if (!first || !last) {
            problem = QStringLiteral("--pictures: \"%1\" is neither a picture number nor a range "
                                     "such as 4-9")
                          .arg(part);
            return std::nullopt;
        }
        // "9-4" is refused, while "4-4" names picture 4 alone.
        if (*last < *first) {
            problem = QStringLiteral("--pictures: the range %1 runs backwards").arg(part);
            return std::nullopt;
        }
        list.m_ranges.push_back({*first, *last});
    }
    return list;
}

bool PictureList::resolve(int count, std::vector<int> &pictures, QString &error) const
{
    std::vector<bool> named(std::size_t(std::max(count, 0)), false);
    for (const Range &range : m_ranges) {
        // Ranges never run backwards and never start below 0, so a last below count puts the whole
        // range inside the file.
        if (range.last >= count) {
            // The message names the first missing number: with 5 pictures, 3-8 reports picture 5
            // and 7-8 reports 7.
            const qint64 missing = std::max<qint64>(range.first, count);
            error = count == 0
                        ? QStringLiteral("there is no picture %1 (the file has none)").arg(missing)
                        : QStringLiteral("there is no picture %1 (the file has %2, 0 to %3)")
                              .arg(missing)
                              .arg(count)
                              .arg(count - 1);
            return false;
        }
        std::fill(named.begin() + range.first, named.begin() + range.last + 1, true);
    }
    pictures.clear();
    for (int i = 0; i < count; ++i)
        if (named[std::size_t(i)])
            pictures.push_back(i);
    return true;
}

} // namespace Cli
