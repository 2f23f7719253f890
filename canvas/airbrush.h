#pragma once
// The airbrush: at each tick of the window's spray timer a 16 x 16 stamp of
// random dots in a disc is stretched onto the view around the spray centre.
// The random sequence starts from the same seed in every run.

#include "canvas/toolcontext.h"

#include <QImage>
#include <random>

class Airbrush
{
public:
    Airbrush();

    // One spray step (the body of TSprayTimer): a stamp around centre, a point
    // of the view.
    void tick(ToolContext &ctx, QPoint centre);

    // 16 x 16, white with the black disc of the spray area.
    const QImage &SprayMask() const { return m_mask; }
    // The dots of the last tick on the see-through fill colour.
    const QImage &SprayStamp() const { return m_stamp; }

    // A number from the normal distribution with mean 100 and deviation 10,
    // by Marsaglia's polar method; a dot is set when it is below 85.
    double nextNormal();

    static constexpr int StampSize = 16;
    static constexpr double DotThreshold = 85.0;

private:
    double uniform(); // in [-1, 1)

    QImage m_mask;
    QImage m_stamp;
    std::mt19937 m_random;
    bool m_hasSpare = false;
    double m_spare = 0;
};
