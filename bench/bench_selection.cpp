// The selection on a 640 x 480 indexed picture at zoom 4 (a 2560 x 1920
// view), with a canvas that follows the editor: BM_MoveSelection lifts a
// 320 x 240 selection once and then moves it by one picture pixel 100 times
// per iteration (back and forth, so it stays in sight); BM_FlipPicture
// mirrors the whole picture with its undo entry. The counter "budget_ratio"
// is the budget divided by the time of one move (a quarter of a 60 Hz frame,
// 4.17 ms) or of one flip (a whole frame, 16.7 ms): above 1 is within it.

#include "canvas/canvasview.h"
#include "canvas/editor.h"

#include <QRandomGenerator>

#include "qtbenchmain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;
constexpr int Zoom = 4;
constexpr double FrameMs = 1000.0 / 60.0;
constexpr int MovesPerIteration = 100;

struct Fixture
{
    Editor editor;
    EditorState &state = editor.State;
    std::unique_ptr<CanvasView> canvas;

    Fixture()
    {
        state.Document.New(MultiPage);
        QRandomGenerator random(5);
        std::array<std::uint32_t, 256> colours{};
        for (std::uint32_t &c : colours)
            c = random.generate() & 0xFFFFFF;
        state.Document.SetPalette(colours);
        QImage bitmap(PictureWidth, PictureHeight, QImage::Format_Indexed8);
        bitmap.setColorTable(state.Document.Header.PaletteHandle);
        for (int y = 0; y < PictureHeight; ++y) {
            uchar *row = bitmap.scanLine(y);
            for (int x = 0; x < PictureWidth; ++x)
                row[x] = uchar(random.bounded(3) ? (x / 4 + y / 3) & 0xFF : 0);
        }
        state.Document.append(StiPicture(&state.Document.Header, bitmap));
        state.CurrentPicture = 0;
        state.Zoom = Zoom;
        canvas = std::make_unique<CanvasView>(editor);
        canvas->resize(1000, 700);
        editor.UpdateView(false);
    }
};

void reportBudget(benchmark::State &st, std::chrono::steady_clock::duration spent,
                  std::int64_t operations, double budgetMs)
{
    const double ms = std::chrono::duration<double, std::milli>(spent).count() / double(operations);
    st.counters["operation_ms"] = ms;
    st.counters["budget_ratio"] = budgetMs / ms;
}

void BM_MoveSelection(benchmark::State &st)
{
    Fixture f;
    f.editor.select(QRect(160, 120, 320, 240));
    f.editor.moveSelection(QPoint(1, 0)); // the lift
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    int direction = -1;
    for (auto _ : st) {
        const auto start = Clock::now();
        for (int i = 0; i < MovesPerIteration; ++i) {
            f.editor.moveSelection(QPoint(direction, 0));
            direction = -direction;
        }
        spent += Clock::now() - start;
    }
    reportBudget(st, spent, st.iterations() * MovesPerIteration, FrameMs / 4);
}

void BM_FlipPicture(benchmark::State &st)
{
    Fixture f;
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (auto _ : st) {
        const auto start = Clock::now();
        f.editor.flip(Qt::Horizontal);
        spent += Clock::now() - start;
    }
    reportBudget(st, spent, st.iterations(), FrameMs);
}

} // namespace

BENCHMARK(BM_MoveSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipPicture)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runQtBenchmarks<QApplication>(argc, argv);
}
