#include "canvas/airbrush.h"

#include "canvas/drawing.h"

#include <cmath>

namespace {

constexpr ColourValue White = 0x00FFFFFF;
constexpr ColourValue Black = 0;
// Fixed, so that every run sprays the same sequence of dot patterns.
constexpr std::mt19937::result_type SpraySeed = 20030412u;

} // namespace

Airbrush::Airbrush()
    : m_mask(StampSize, StampSize, QImage::Format_RGB32),
      m_stamp(StampSize, StampSize, QImage::Format_RGB32), m_random(SpraySeed)
{
    m_mask.fill(toQRgb(White));
    drawing::drawEllipse(m_mask, 0, 0, StampSize, StampSize, drawing::Pen{Black, 1},
                         drawing::Brush{Black, false});
    m_stamp.fill(toQRgb(White));
}

double Airbrush::uniform()
{
    // 32 random bits, mapped evenly onto [-1, 1); std's distributions are
    // not the same across libraries, this is.
    return double(m_random()) / 2147483648.0 - 1.0;
}

double Airbrush::nextNormal()
{
    if (m_hasSpare) {
        m_hasSpare = false;
        return 100.0 + 10.0 * m_spare;
    }
    double u = 0;
    double v = 0;
    double s = 0;
    do {
        u = uniform();
        v = uniform();
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    m_spare = v * f;
    m_hasSpare = true;
    return 100.0 + 10.0 * u * f;
}

void Airbrush::tick(ToolContext &ctx, QPoint centre)
{
    const EditorState &state = ctx.state;
    const ColourValue fore = state.ForeColor & 0x00FFFFFF;
    const ColourValue background = fore == White ? Black : White;
    m_stamp.fill(toQRgb(background));
    const QRgb dot = toQRgb(fore);
    for (int y = 0; y < StampSize; ++y) {
        const QRgb *mask = reinterpret_cast<const QRgb *>(m_mask.constScanLine(y));
        QRgb *stamp = reinterpret_cast<QRgb *>(m_stamp.scanLine(y));
        for (int x = 0; x < StampSize; ++x) {
            if ((mask[x] & 0x00FFFFFF) == 0 && nextNormal() < DotThreshold)
                stamp[x] = dot;
        }
    }

    // The fill colour, read back from the stamp's bottom-left corner, which
    // lies outside the disc, is see-through.
    const ColourValue key = fromQRgb(m_stamp.pixel(0, StampSize - 1));
    const int zoom = state.Zoom;
    const QRect target(centre.x() - 8 * zoom, centre.y() - 8 * zoom, StampSize * zoom,
                       StampSize * zoom);
    drawing::stretchTransparent(ctx.view, target, m_stamp, m_stamp.rect(), key);
    ctx.changed(target.intersected(ctx.view.rect()));
}
