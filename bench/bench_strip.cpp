// The picture strip scrolled over a font of 7108 small pictures
// (hugefont.sti of the samples), one page of thumbnails at a time with a
// repaint, as the scroll bar's page step does. Compare BM_StripPage with one
// frame at 60 Hz (16.7 ms) and with BM_DecodePage, which only decodes the
// pictures of a page. The counters give the thumbnails made per page and the
// cache's peak memory.

#include "app/picturestrip.h"
#include "sti/sti.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString fontPath()
{
    const QString folder = qEnvironmentVariableIsEmpty("VARNELO_SAMPLES")
                               ? QStringLiteral(VARNELO_SAMPLES_DEFAULT)
                               : qEnvironmentVariable("VARNELO_SAMPLES");
    return folder + QStringLiteral("/hugefont.sti");
}

bool loadFont(Sti &document)
{
    QFile file(fontPath());
    return file.open(QIODevice::ReadOnly) && document.Load(file);
}

// How many thumbnails one page of a strip 1000 pixels wide shows.
int pageLength(PictureStrip &strip)
{
    return std::max(1, strip.list()->viewport()->width() / strip.list()->sizeHintForColumn(0));
}

void BM_StripPage(benchmark::State &st)
{
    Sti document;
    if (!loadFont(document)) {
        st.SkipWithError("hugefont.sti is not among the samples");
        return;
    }
    PictureStrip strip(document);
    strip.resize(1000, strip.sizeHint().height());
    strip.show();
    strip.sync(document.count(), 0);
    QScrollBar &bar = *strip.list()->horizontalScrollBar();
    const int made = strip.model()->thumbnails().made();
    std::int64_t pages = 0;
    for (auto _ : st) {
        const int next = bar.value() + bar.pageStep();
        bar.setValue(next > bar.maximum() ? 0 : next);
        strip.list()->viewport()->repaint();
        ++pages;
    }
    const ThumbnailCache &cache = strip.model()->thumbnails();
    st.counters["thumbnails_per_page"] = double(cache.made() - made) / double(pages);
    st.counters["page_length"] = pageLength(strip);
    st.counters["cache_peak_KiB"] = double(cache.peakBytes()) / 1024.0;
}

// Decoding the pictures of one page without thumbnails or painting.
void BM_DecodePage(benchmark::State &st)
{
    Sti document;
    if (!loadFont(document)) {
        st.SkipWithError("hugefont.sti is not among the samples");
        return;
    }
    PictureStrip strip(document);
    strip.resize(1000, strip.sizeHint().height());
    const int length = pageLength(strip);
    int first = 0;
    for (auto _ : st) {
        for (int i = first; i < first + length && i < document.count(); ++i)
            benchmark::DoNotOptimize(document.picture(i).PeekBitmap());
        first = first + length >= document.count() ? 0 : first + length;
    }
}

} // namespace

BENCHMARK(BM_StripPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePage)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
