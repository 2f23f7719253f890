// The mouse moving over a 640 x 480 picture at zoom 4 (a 2560 x 1920 view)
// in the real main window with the pixel grid, the transparency display and
// the onion skin (previous and next picture) on: BM_HoverMove only updates
// the status bar, BM_PenMove paints with the pen, so the changed region is
// repainted with everything drawn under and over it. The budget is 1/8 of a
// frame at 60 Hz (2.08 ms); BM_RepaintWholeView, a repaint of all of the
// view in sight, shows what drawing only the changed region saves.

#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/viewimage.h"

#include <QFile>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>

#include "qtbenchmain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

// Three noisy pictures with offsets of their own, picture 1 shown at zoom 4
// with every aid on.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<TSTIMain> window;

    Fixture()
    {
        qputenv("VARNELO_INI", dir.filePath(QStringLiteral("Varnelo.ini")).toUtf8());
        Sti document;
        document.New(MultiPage);
        QRandomGenerator random(11);
        std::array<std::uint32_t, 256> colours{};
        for (std::uint32_t &c : colours)
            c = random.generate() & 0xFFFFFF;
        document.SetPalette(colours);
        for (int p = 0; p < 3; ++p) {
            QImage bitmap(Width, Height, QImage::Format_Indexed8);
            bitmap.setColorTable(document.Header.PaletteHandle);
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    bitmap.scanLine(y)[x] =
                        uchar(random.bounded(4) ? (x / 5 + y / 3 + p) & 0xFF : 0);
            StiPicture picture(&document.Header, bitmap);
            picture.OffsetX = std::int16_t(p * 3);
            picture.OffsetY = std::int16_t(-p * 2);
            document.append(picture);
        }
        const QString path = dir.filePath(QStringLiteral("noise.sti"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !document.Save(file))
            return;
        file.close();
        window = std::make_unique<TSTIMain>(path);
        window->resize(1366, 768);
        window->show();
        // The start-up file opens once the window is shown.
        for (int i = 0; i < 100 && !window->Edit.State.documentOpen(); ++i)
            QApplication::processEvents();
        window->TBNextPic->click();
        window->TBMag->click();
        window->TBMag->click();
        window->TBTransparent->click();
        window->TBGrid->click();
        window->TBOnion->click();
        window->TBOnion->click();
        QApplication::processEvents();
    }

    void move(QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(QEvent::MouseMove, at, window->I1->mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(window->I1, &event);
        QApplication::processEvents();
    }
};

// Points along a diagonal in sight, one cell apart.
QPoint along(std::int64_t step)
{
    const int i = int(step % 100);
    return QPoint(40 + 4 * i, 40 + 3 * i);
}

void BM_HoverMove(benchmark::State &st)
{
    Fixture f;
    if (!f.window) {
        st.SkipWithError("could not write the fixture");
        return;
    }
    std::int64_t step = 0;
    for (auto _ : st)
        f.move(along(step++), Qt::NoButton);
}

void BM_PenMove(benchmark::State &st)
{
    Fixture f;
    if (!f.window) {
        st.SkipWithError("could not write the fixture");
        return;
    }
    f.window->TBPen->click();
    QMouseEvent press(QEvent::MouseButtonPress, along(0), f.window->I1->mapToGlobal(along(0)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window->I1, &press);
    std::int64_t step = 1;
    for (auto _ : st)
        f.move(along(step++), Qt::LeftButton);
}

void BM_RepaintWholeView(benchmark::State &st)
{
    Fixture f;
    if (!f.window) {
        st.SkipWithError("could not write the fixture");
        return;
    }
    for (auto _ : st)
        f.window->I1->repaint();
}

} // namespace

BENCHMARK(BM_HoverMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PenMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintWholeView)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runQtBenchmarks<QApplication>(argc, argv);
}
