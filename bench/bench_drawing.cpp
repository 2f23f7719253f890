// The drawing layer on a view of a full single page at zoom 4 (2560 x 1920),
// next to baselines of the same run: filling and copying the same bytes.

#include "canvas/airbrush.h"
#include "canvas/drawing.h"
#include "canvas/tools.h"
#include "canvas/wholecells.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int Width = 2560;
constexpr int Height = 1920;
constexpr qint64 ViewBytes = qint64(Width) * Height * 4;

QImage whiteView()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Walls on every odd column, open at the top or bottom by turns: one long
// corridor of one-pixel runs, the flood fill's hardest case.
QImage corridors()
{
    QImage image = whiteView();
    for (int x = 1; x < Width; x += 2) {
        const int gap = (x / 2) % 2 == 0 ? Height - 1 : 0;
        for (int y = 0; y < Height; ++y)
            if (y != gap)
                image.setPixel(x, y, qRgb(0, 0, 0));
    }
    return image;
}

void BM_FillBaseline(benchmark::State &state)
{
    QImage image = whiteView();
    bool red = false;
    for (auto _ : state) {
        image.fill(red ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        red = !red;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetBytesProcessed(state.iterations() * ViewBytes);
}
BENCHMARK(BM_FillBaseline)->Unit(benchmark::kMillisecond);

// Fills the region at the top left corner, red and blue by turns, so that
// every iteration repaints the whole region.
void floodFillTurns(benchmark::State &state, QImage image)
{
    bool red = false;
    for (auto _ : state) {
        drawing::floodFill(image, QPoint(0, 0), red ? 0x0000FF : 0xFF0000);
        red = !red;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetBytesProcessed(state.iterations() * ViewBytes);
}

void BM_FloodFillOpen(benchmark::State &state)
{
    QImage image = whiteView();
    drawing::drawEllipse(image, 400, 300, 2000, 1500, drawing::Pen{0, 20}, drawing::Brush{0, true});
    floodFillTurns(state, std::move(image));
}
BENCHMARK(BM_FloodFillOpen)->Unit(benchmark::kMillisecond);

void BM_FloodFillCorridor(benchmark::State &state)
{
    floodFillTurns(state, corridors());
}
BENCHMARK(BM_FloodFillCorridor)->Unit(benchmark::kMillisecond);

void BM_CopyBaseline(benchmark::State &state)
{
    const QImage source = whiteView();
    std::vector<uchar> target(static_cast<std::size_t>(ViewBytes));
    for (auto _ : state) {
        std::memcpy(target.data(), source.constBits(), target.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * ViewBytes);
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

void BM_StretchZoom4(benchmark::State &state)
{
    QImage picture(Width / 4, Height / 4, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
    QImage view = whiteView();
    for (auto _ : state) {
        drawing::stretch(view, view.rect(), picture, picture.rect());
        benchmark::DoNotOptimize(view.constBits());
    }
    state.SetBytesProcessed(state.iterations() * ViewBytes);
}
BENCHMARK(BM_StretchZoom4)->Unit(benchmark::kMillisecond);

// A rubber-band step's drawing: a 20-pixel pen across the whole view.
void BM_WideLineAcross(benchmark::State &state)
{
    QImage view = whiteView();
    for (auto _ : state) {
        drawing::drawLine(view, QPoint(10, 10), QPoint(Width - 10, Height - 10),
                          drawing::Pen{0x0000FF, 20});
        benchmark::DoNotOptimize(view.constBits());
    }
}
BENCHMARK(BM_WideLineAcross)->Unit(benchmark::kMicrosecond);

void BM_EllipseFilledWide(benchmark::State &state)
{
    QImage view = whiteView();
    for (auto _ : state) {
        drawing::drawEllipse(view, 20, 20, Width - 20, Height - 20, drawing::Pen{0x0000FF, 20},
                             drawing::Brush{0xFF0000, false});
        benchmark::DoNotOptimize(view.constBits());
    }
    state.SetBytesProcessed(state.iterations() * ViewBytes);
}
BENCHMARK(BM_EllipseFilledWide)->Unit(benchmark::kMillisecond);

void BM_SprayTickZoom4(benchmark::State &state)
{
    QImage view = whiteView();
    EditorState editor;
    editor.Zoom = 4;
    editor.ForeColor = 0x0000FF;
    const QPoint centre(Width / 2 + 2, Height / 2 + 2);
    ToolContext ctx{view, editor, {}, {}, 0, {}};
    Airbrush airbrush;
    for (auto _ : state) {
        airbrush.tick(ctx, centre);
        benchmark::DoNotOptimize(view.constBits());
    }
}
BENCHMARK(BM_SprayTickZoom4)->Unit(benchmark::kMicrosecond);

// A pen stroke of 200 moves over a 640 x 480 picture at zoom 4, as the
// tools draw it, with and without the whole-cell step after each event. The
// step reads and writes the cells around what the pen has just drawn, so its
// cost is the difference of the two, not a run of it alone.
struct PenStroke
{
    PenStroke() : view(whiteView())
    {
        editor.CurrentPicture = 0;
        editor.Zoom = 4;
        editor.Tool = ToolKind::Pen;
        editor.ForeColor = 0x0000FF;
        editor.Document.New(MultiPage);
        std::array<ColourValue, 256> colours{};
        for (int i = 0; i < 256; ++i)
            colours[std::size_t(i)] = colourValue(i, 255 - i, i / 2);
        editor.Document.SetPalette(colours);
    }

    // Press, 200 moves in a zigzag of 13 to 40 view pixels each (as a quick
    // hand makes them) and release.
    void draw(bool wholeCells)
    {
        ToolContext ctx{view, editor, {}, {}, 0, {}};
        ctx.keptColour = wholeCells ? &kept : nullptr;
        tools.press(ctx, Qt::LeftButton, QPoint(30, 30));
        for (int i = 0; i < 200; ++i)
            tools.move(ctx, QPoint(30 + i * 12, 30 + (i % 2) * (37 + i % 5 * 3) + i * 8));
        tools.release(ctx, Qt::LeftButton, QPoint(2431, 1650));
    }

    QImage view;
    EditorState editor;
    KeptColour kept;
    ToolController tools;
};

void BM_PenStrokeZoom4(benchmark::State &state)
{
    PenStroke stroke;
    for (auto _ : state) {
        stroke.draw(false);
        benchmark::DoNotOptimize(stroke.view.constBits());
    }
}
BENCHMARK(BM_PenStrokeZoom4)->Unit(benchmark::kMicrosecond);

void BM_PenStrokeZoom4WholeCells(benchmark::State &state)
{
    PenStroke stroke;
    for (auto _ : state) {
        stroke.draw(true);
        benchmark::DoNotOptimize(stroke.view.constBits());
    }
}
BENCHMARK(BM_PenStrokeZoom4WholeCells)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
