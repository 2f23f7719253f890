// Loads arbitrary bytes as an STI file, decodes the pictures that fit the
// pixel budget and saves the document. Whatever loads must decode within its
// size, save, and load again as the same pictures with the same pixels.

#include "fuzzsupport.h"
#include "sti/pictureregistry.h"
#include "sti/sti.h"

#include <QBuffer>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > Fuzz::MaxInput)
        return 0;
    QBuffer input;
    input.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    input.open(QIODevice::ReadOnly);
    Sti sti;
    if (!sti.Load(input)) {
        FUZZ_CHECK(sti.count() == 0);
        return 0;
    }
    FUZZ_CHECK(sti.count() > 0);

    // Pictures beyond the budget stay encoded: the save copies their streams.
    std::vector<QImage> decoded(std::size_t(sti.count()));
    std::int64_t budget = Fuzz::MaxPixels;
    for (int i = 0; i < sti.count(); ++i) {
        StiPicture &picture = sti.picture(i);
        const std::int64_t pixels = std::int64_t(picture.Width()) * picture.Height();
        if (pixels > budget)
            continue;
        budget -= pixels;
        const QImage *bitmap = picture.GetBitmap();
        FUZZ_CHECK((bitmap != nullptr) == (pixels > 0));
        if (!bitmap)
            continue;
        FUZZ_CHECK(bitmap->width() == picture.Width() && bitmap->height() == picture.Height());
        FUZZ_CHECK(DecodedCount() <= DecodedLimit);
        decoded[std::size_t(i)] = *bitmap;
    }

    QByteArray saved;
    QBuffer output(&saved);
    output.open(QIODevice::WriteOnly);
    FUZZ_CHECK(sti.Save(output));
    FUZZ_CHECK(DecodedCount() == 0);
    output.close();

    QBuffer again(&saved);
    again.open(QIODevice::ReadOnly);
    Sti reloaded;
    FUZZ_CHECK(reloaded.Load(again));
    FUZZ_CHECK(reloaded.count() == sti.count());
    FUZZ_CHECK(reloaded.Header.TypeCode == sti.Header.TypeCode);
    for (int i = 0; i < sti.count(); ++i) {
        const StiPicture &before = sti.picture(i);
        StiPicture &after = reloaded.picture(i);
        FUZZ_CHECK(after.Width() == before.Width() && after.Height() == before.Height());
        FUZZ_CHECK(after.OffsetX == before.OffsetX && after.OffsetY == before.OffsetY);
        FUZZ_CHECK(after.KeyFrame == before.KeyFrame);
        // A decoded picture was encoded again by the save: it must decode
        // to the same pixels.
        const QImage &pixels = decoded[std::size_t(i)];
        if (!pixels.isNull()) {
            const QImage *bitmap = after.GetBitmap();
            FUZZ_CHECK(bitmap != nullptr && *bitmap == pixels);
        }
    }
    return 0;
}
