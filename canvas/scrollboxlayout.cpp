/*
 * Computes where the scroll box sits in its panel, the document's common display origin, and the
 * number an offset edit's text asks for. OffsetTextValue rejects any text that FilterOffsetText
 * would change, so the two agree on which text is a number.
 */
#include "scrollboxlayout.h"

#include "sti/sti.h"

#include <algorithm>

QRect ScrollBoxLayout(const ScrollBoxInput &in)
{
    // The border counts on both sides: 2 * 2 = 4 pixels.
    const int frame = 2 * ScrollBoxBorder;
    // The box may take the whole panel; a larger view scrolls inside it.
    const int roomWidth = in.clientWidth;
    const int roomHeight = in.clientHeight;
    // A bar appears along the side the view does not fit, and it takes room
    // from the other direction.
    const int horizontalBar = roomWidth < in.viewWidth + frame ? in.horizontalBarHeight : 0;
    // Example: a panel 150 high and a view 150 high give 150 < 154, so the vertical bar's width is
    // added to the box's width.
    const int verticalBar = roomHeight < in.viewHeight + frame ? in.verticalBarWidth : 0;

    // Example: view 200 high, frame 4, bar 16, panel 150: min(150, 220) = 150. A negative client
    // size gives 0.
    const int boxHeight = std::max(0, std::min(roomHeight, in.viewHeight + frame + horizontalBar));
    const int boxWidth = std::max(0, std::min(roomWidth, in.viewWidth + frame + verticalBar));

    int left = 0;
    int top = 0;
    // With no document the box's top-left corner sits at the panel's centre; its size still comes
    // from the view.
    if (!in.documentOpen) {
        left = in.clientWidth / 2;
        top = in.clientHeight / 2;
    } else {
        const int dx = in.showPosition ? in.offsetX + in.originX : 0;
        const int dy = in.showPosition ? in.offsetY + in.originY : 0;
        left = (in.clientWidth - boxWidth) / 2 + dx;
        top = (in.clientHeight - boxHeight) / 2 + dy;
        // A shift only pushes the box so far that its right edge stays at the panel's edge.
        // Example: client 400, box 100, left 150, shift 200 gives min(350, 300) = 300.
        if (in.shiftX != 0)
            left = std::min(left + in.shiftX, in.clientWidth - boxWidth);
        if (in.shiftY != 0)
            top = std::min(top + in.shiftY, in.clientHeight - boxHeight);
        // The lower bound comes last, so it wins when it conflicts with the upper one.
        left = std::max(0, left);
        top = std::max(0, top);
    }
    return QRect(left, top, boxWidth, boxHeight);
}

QPoint ComputeDisplayOrigin(const Sti &document)
{
    int mx = 0;
    int my = 0;
    for (const StiPicture &picture : document.Pictures) {
        // The maxima start at 0, so pictures lying wholly left of or above the ground point add
        // nothing.
        mx = std::max(mx, int(picture.Width()) + int(picture.OffsetX));
        my = std::max(my, int(picture.Height()) + int(picture.OffsetY));
    }
    // Example: pictures 40 wide at offset -10 and 20 wide at offset 5 give max(0, 30, 25) = 30, so
    // x is -15; 31 would also give -15.
    return QPoint(mx / -2, my / -2);
}

QString FilterOffsetText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only ASCII digits pass; "+", spaces, and a "-" anywhere but first are dropped.
        if ((c >= u'0' && c <= u'9') || (c == u'-' && i == 0))
            result.append(c);
    }
    return result;
}

std::optional<int> OffsetTextValue(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("-") || FilterOffsetText(text) != text)
        return std::nullopt;
    const bool negative = text.startsWith(u'-');
    // Accumulate with a ceiling, so that any number of digits stays in range.
    long long magnitude = 0;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        // The ceiling keeps magnitude * 10 far from overflow. Example: "-12345" gives 12345, then
        // -12345, which is clamped to -999.
        magnitude = std::min(magnitude * 10 + (text.at(i).unicode() - u'0'), 1000000LL);
    }
    const long long value = negative ? -magnitude : magnitude;
    return int(std::clamp<long long>(value, OffsetEditMinimum, OffsetEditMaximum));
}
