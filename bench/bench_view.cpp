// The canvas view on a 640 x 480 indexed picture at zoom 4 (a 2560 x 1920
// view): zoom changes, the rebuild from the picture, a step to the next
// picture with a dirty view (commit and rebuild), recording an undo entry.
// Compare with one frame at 60 Hz (16.7 ms) and with BM_MemcpyView, a copy
// of the view's bytes.

#include "canvas/canvasview.h"
#include "canvas/editor.h"

#include <QRandomGenerator>

#include "qtbenchmain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;
constexpr int Zoom = 4;

// Two pictures of smooth gradients with noise over a palette of 256
// different colours, the first one shown at zoom 4 by the editor and a
// canvas that follows it.
struct Fixture
{
    Editor editor;
    EditorState &state = editor.State;
    std::unique_ptr<CanvasView> canvas;

    Fixture()
    {
        state.Document.New(MultiPage);
        QRandomGenerator random(7);
        std::array<std::uint32_t, 256> colours{};
        for (std::uint32_t &c : colours)
            c = random.generate() & 0xFFFFFF;
        state.Document.SetPalette(colours);
        for (int p = 0; p < 2; ++p) {
            QImage bitmap(PictureWidth, PictureHeight, QImage::Format_Indexed8);
            bitmap.setColorTable(state.Document.Header.PaletteHandle);
            for (int y = 0; y < PictureHeight; ++y) {
                uchar *row = bitmap.scanLine(y);
                for (int x = 0; x < PictureWidth; ++x)
                    row[x] = uchar((x / 3 + y / 2 + p * 40 + random.bounded(6)) & 0xFF);
            }
            state.Document.append(StiPicture(&state.Document.Header, bitmap));
        }
        state.CurrentPicture = 0;
        state.Zoom = Zoom;
        canvas = std::make_unique<CanvasView>(editor);
        canvas->resize(1000, 700);
        editor.UpdateView(false);
    }
};

void BM_MemcpyView(benchmark::State &st)
{
    const std::size_t bytes = std::size_t(PictureWidth) * Zoom * PictureHeight * Zoom * 4;
    std::vector<char> from(bytes, 1);
    std::vector<char> to(bytes, 0);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(std::int64_t(st.iterations()) * std::int64_t(bytes));
}

// Zoom 2 -> 4: the view grows to 2560 x 1920.
void BM_ZoomChangeUpTo4(benchmark::State &st)
{
    Fixture f;
    f.editor.ChangeZoom(0);
    f.editor.ChangeZoom(1);
    for (auto _ : st) {
        f.editor.ChangeZoom(1);
        st.PauseTiming();
        f.editor.ChangeZoom(0);
        f.editor.ChangeZoom(1);
        st.ResumeTiming();
    }
}

// Zoom 4 -> 1: the view shrinks back to picture size.
void BM_ZoomChangeDownFrom4(benchmark::State &st)
{
    Fixture f;
    for (auto _ : st) {
        f.editor.ChangeZoom(0);
        st.PauseTiming();
        f.editor.ChangeZoom(3);
        st.ResumeTiming();
    }
}

// The refresh's rebuild of the same, already decoded picture at zoom 4.
void BM_RebuildAtZoom4(benchmark::State &st)
{
    Fixture f;
    for (auto _ : st) {
        f.state.ReloadView = true;
        f.editor.UpdateView(false);
    }
}

// A step to the other picture with a dirty view: the commit (zoom 1,
// palette matching, back to zoom 4) and the rebuild of the next picture.
void BM_StepWithCommitAtZoom4(benchmark::State &st)
{
    Fixture f;
    for (auto _ : st) {
        f.state.ViewDirty = true;
        f.state.CurrentPicture = 1 - f.state.CurrentPicture;
        f.state.ReloadView = true;
        f.editor.UpdateView(false);
    }
}

// Recording an undo entry at zoom 4 into a full history. An entry holds the
// picture, not the view, so it costs the same at every zoom: the counter
// EntryZoom4OverZoom1 is an entry's memory at zoom 4 over its memory at
// zoom 1, EntryOverView its memory over the zoom-4 view's.
void BM_PushUndoAtZoom4(benchmark::State &st)
{
    Fixture f;
    for (int i = 0; i < f.editor.History.depth(); ++i)
        f.editor.PushUndo();
    for (auto _ : st)
        f.editor.PushUndo();
    const auto newestBytes = [&f] {
        return double(f.editor.History.slot(f.editor.History.UndoTop()).Snapshot.sizeInBytes());
    };
    const double atZoom4 = newestBytes();
    const double view = double(f.editor.view().sizeInBytes());
    f.editor.setZoom(1);
    f.editor.PushUndo();
    st.counters["EntryZoom4OverZoom1"] = atZoom4 / newestBytes();
    st.counters["EntryOverView"] = atZoom4 / view;
}

} // namespace

BENCHMARK(BM_MemcpyView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomChangeUpTo4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomChangeDownFrom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAtZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepWithCommitAtZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushUndoAtZoom4)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runQtBenchmarks<QApplication>(argc, argv);
}
