// Writes the example animation walk.sti: a striped ball that bounces, squashes
// on landing and spins, in 32 pictures of 64 x 64 on a palette of six colour
// ramps and a grey ramp. Palette entry 0 (black) is the transparent colour;
// the bounce is carried by the display offsets, key frames mark each landing.
//
// Usage: make_example <output.sti>

#include "sti/atomicfile.h"
#include "sti/sti.h"

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Frames = 32;
constexpr int Size = 64;
constexpr int Shades = 32;   // entries per colour ramp
constexpr int RampStart = 1; // ramps take entries 1..192
constexpr int Ramps = 6;
constexpr int GreyStart = RampStart + Ramps * Shades; // greys take 193..255
constexpr double Pi = 3.14159265358979323846;

// Hues of the ramps: red, orange, yellow, green, blue, violet.
constexpr int Hues[Ramps][3] = {
    {220, 40, 50}, {245, 140, 30}, {250, 215, 60}, {60, 185, 90}, {45, 120, 220}, {150, 70, 200},
};

std::array<std::uint32_t, 256> palette()
{
    std::array<std::uint32_t, 256> colours{};
    auto value = [](double r, double g, double b) {
        auto c = [](double v) { return std::uint32_t(std::clamp(v, 0.0, 255.0) + 0.5); };
        return c(r) | (c(g) << 8) | (c(b) << 16);
    };
    colours[0] = 0; // transparent
    for (int h = 0; h < Ramps; ++h) {
        for (int s = 0; s < Shades; ++s) {
            // From a deep shadow through the hue to a pale highlight.
            const double t = double(s) / (Shades - 1);
            double r, g, b;
            if (t < 0.75) {
                const double k = 0.18 + 0.82 * t / 0.75;
                r = Hues[h][0] * k;
                g = Hues[h][1] * k;
                b = Hues[h][2] * k;
            } else {
                const double k = (t - 0.75) / 0.25 * 0.7;
                r = Hues[h][0] + (255 - Hues[h][0]) * k;
                g = Hues[h][1] + (255 - Hues[h][1]) * k;
                b = Hues[h][2] + (255 - Hues[h][2]) * k;
            }
            colours[std::size_t(RampStart + h * Shades + s)] = value(r, g, b);
        }
    }
    for (int i = GreyStart; i < 256; ++i) {
        const double t = double(i - GreyStart) / (255 - GreyStart);
        colours[std::size_t(i)] = value(20 + 235 * t, 20 + 235 * t, 24 + 231 * t);
    }
    return colours;
}

// Height of the ball above the ground, 0..1, over one bounce of 16 frames.
double bounceHeight(int frame)
{
    const double t = double(frame % 16) / 16.0;
    return std::sin(Pi * t);
}

QImage ball(int frame, const QList<QRgb> &colourTable)
{
    QImage image(Size, Size, QImage::Format_Indexed8);
    image.setColorTable(colourTable);
    image.fill(0);
    // Squashed on the ground, stretched in flight.
    const double h = bounceHeight(frame);
    const double squash = h < 0.2 ? 1.0 - (0.2 - h) * 1.1 : 1.0 + 0.06 * h;
    const double ry = 27.0 * squash;
    const double rx = 27.0 / std::sqrt(squash);
    const double cx = Size / 2.0 - 0.5;
    const double cy = Size - 3.5 - ry; // resting on the bottom of the picture
    const double spin = 2 * Pi * frame / Frames;
    const double light[3] = {-0.45, -0.6, 0.66};
    for (int y = 0; y < Size; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < Size; ++x) {
            const double nx = (x - cx) / rx;
            const double ny = (y - cy) / ry;
            const double d2 = nx * nx + ny * ny;
            if (d2 > 1.0)
                continue;
            const double nz = std::sqrt(1.0 - d2);
            // Segments by longitude around the tilted vertical axis.
            const double tilt = 0.35;
            const double ax = nx * std::cos(tilt) - ny * std::sin(tilt);
            const double angle = std::atan2(ax, nz) + spin;
            const int segment = int(std::floor(angle / (2 * Pi / Ramps))) % Ramps;
            const int ramp = (segment + Ramps) % Ramps;
            const double diffuse = std::max(0.0, nx * light[0] + ny * light[1] + nz * light[2]);
            const double highlight = std::pow(diffuse, 24.0);
            double shade = 0.08 + 0.72 * diffuse + 0.35 * highlight;
            if (d2 > 0.88)
                shade *= 0.55; // a darker rim reads as an outline
            const int s = std::clamp(int(shade * (Shades - 1) + 0.5), 0, Shades - 1);
            row[x] = uchar(RampStart + ramp * Shades + s);
        }
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example <output.sti>\n");
        return 2;
    }
    Sti sti;
    sti.New(MultiPage);
    sti.SetPalette(palette());
    for (int frame = 0; frame < Frames; ++frame) {
        sti.append(StiPicture(&sti.Header, ball(frame, sti.Header.PaletteHandle)));
        StiPicture &picture = sti.picture(frame);
        // The picture's bottom edge sits on the ground at offset 0; flight
        // lifts it, and the ball drifts right and back over the loop.
        picture.OffsetX =
            std::int16_t(-Size / 2 + std::lround(10 * std::sin(2 * Pi * frame / Frames)));
        picture.OffsetY = std::int16_t(-Size - std::lround(70 * bounceHeight(frame)));
        picture.KeyFrame = frame % 8 == 0;
        picture.Encode();
    }
    // Collections are built as type 40; the records of an animation come
    // from the key-frame flags when it is saved.
    sti.Header.TypeCode = Animation;

    QString reason;
    if (!AtomicFile::write(
            QString::fromLocal8Bit(argv[1]), [&sti](QIODevice &out) { return sti.Save(out); },
            &reason)) {
        std::fprintf(stderr, "could not write %s: %s\n", argv[1],
                     reason.isEmpty() ? "the animation cannot be saved" : qPrintable(reason));
        return 1;
    }
    return 0;
}
