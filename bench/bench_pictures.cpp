// Commands on many pictures at once, over the font of 7108 small pictures
// (hugefont.sti of the samples): BM_ReplaceIndexFont replaces the font's
// most used index by one it never uses in every picture, as the strip's
// "Farbe ersetzen" does on a selection of all pictures (one undo step
// included), and measures it against decoding the same pictures once. The
// counter "ratio" is the decoding time divided by the replacement's (at
// least 0.25: the replacement takes at most four times as long).

#include "canvas/editor.h"
#include "qtbenchmain.h"
#include "ratio.h"
#include "samplefiles.h"
#include "sti/sti.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <array>

namespace {

QString fontPath()
{
    return samplePath(QStringLiteral("hugefont.sti"));
}

void BM_ReplaceIndexFont(benchmark::State &state)
{
    Editor editor;
    QFile file(fontPath());
    if (!file.open(QIODevice::ReadOnly) || !(editor.open(file) & EditorChange::Document)) {
        state.SkipWithError("hugefont.sti is not among the samples");
        return;
    }
    Sti &document = editor.State.Document;
    std::array<std::int64_t, 256> uses{};
    QList<int> all;
    for (int i = 0; i < document.count(); ++i) {
        all << i;
        const QImage pixels = document.picture(i).PeekBitmap();
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                ++uses[pixels.constScanLine(y)[x]];
    }
    const int used = int(std::max_element(uses.begin() + 1, uses.end()) - uses.begin());
    const int unused = int(std::find(uses.begin() + 1, uses.end(), 0) - uses.begin());
    if (unused > 255) {
        state.SkipWithError("the font uses every index");
        return;
    }
    // Back and forth: every run replaces the same pixels.
    int from = used, to = unused;
    measureRatio(
        state,
        [&] {
            benchmark::DoNotOptimize(editor.replaceIndex(all, from, to));
            std::swap(from, to);
        },
        [&] {
            for (int i = 0; i < document.count(); ++i)
                benchmark::DoNotOptimize(document.picture(i).PeekBitmap());
        });
    state.counters["pictures"] = double(document.count());
}
BENCHMARK(BM_ReplaceIndexFont)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks<QGuiApplication>(argc, argv);
}
