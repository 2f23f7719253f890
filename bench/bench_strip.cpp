// The picture strip scrolled over a font of 7108 small pictures
// (hugefont.sti of the samples), one page of thumbnails at a time with a
// repaint, as the scroll bar's page step does. Compare BM_StripPage with one
// frame at 60 Hz (16.7 ms) and with BM_DecodePage, which only decodes the
// pictures of a page. The counters give the thumbnails made per page and the
// cache's peak memory.

#include "app/picturestrip.h"
#include "samplefiles.h"
#include "sti/sti.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QScrollBar>

#include "qtbenchmain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString fontPath()
{
    return samplePath(QStringLiteral("hugefont.sti"));
}

bool loadFont(Sti &document)
{
    QFile file(fontPath());
    return file.open(QIODevice::ReadOnly) && document.Load(file);
}

// The font in a strip 1000 pixels wide, on screen.
struct FontStrip
{
    Sti document;
    bool loaded = loadFont(document);
    PictureStrip strip{document};

    FontStrip()
    {
        strip.resize(1000, strip.sizeHint().height());
        strip.show();
        strip.sync(loaded ? document.count() : 0, 0);
        // The list lays its items out lazily; the scroll bar needs them.
        strip.list()->doItemsLayout();
        QApplication::processEvents();
    }

    // How many thumbnails one page shows.
    int pageLength() const
    {
        return std::max(1, strip.list()->viewport()->width() / strip.list()->sizeHintForColumn(0));
    }
};

void BM_StripPage(benchmark::State &st)
{
    FontStrip f;
    if (!f.loaded) {
        st.SkipWithError("hugefont.sti is not among the samples");
        return;
    }
    QScrollBar &bar = *f.strip.list()->horizontalScrollBar();
    const ThumbnailCache &cache = f.strip.model()->thumbnails();
    const int made = cache.made();
    std::int64_t pages = 0;
    for (auto _ : st) {
        const int next = bar.value() + bar.pageStep();
        bar.setValue(next > bar.maximum() ? 0 : next);
        f.strip.list()->viewport()->repaint();
        ++pages;
    }
    st.counters["thumbnails_per_page"] = double(cache.made() - made) / double(pages);
    st.counters["page_length"] = f.pageLength();
    st.counters["cache_peak_KiB"] = double(cache.peakBytes()) / 1024.0;
}

// Decoding the pictures of one page without thumbnails or painting.
void BM_DecodePage(benchmark::State &st)
{
    FontStrip f;
    if (!f.loaded) {
        st.SkipWithError("hugefont.sti is not among the samples");
        return;
    }
    const int length = f.pageLength();
    int first = 0;
    for (auto _ : st) {
        for (int i = first; i < first + length && i < f.document.count(); ++i)
            benchmark::DoNotOptimize(f.document.picture(i).PeekBitmap());
        first = first + length >= f.document.count() ? 0 : first + length;
    }
}

} // namespace

BENCHMARK(BM_StripPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePage)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runQtBenchmarks<QApplication>(argc, argv);
}
