// Loads arbitrary bytes as an STI file, decodes every picture and saves the
// document. Whatever loads must decode within its size, save, and load again
// as the same number of pictures.

#include "sti/pictureregistry.h"
#include "sti/sti.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QBuffer input;
    input.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    input.open(QIODevice::ReadOnly);
    Sti sti;
    if (!sti.Load(input)) {
        check(sti.count() == 0);
        return 0;
    }
    check(sti.count() > 0);

    // A valid file may hold many large pictures that decode from a few bytes
    // each; decoding them all would measure memset, not find faults.
    std::int64_t budget = std::int64_t(1) << 24;
    for (StiPicture &picture : sti.Pictures) {
        const std::int64_t pixels = std::int64_t(picture.Width()) * picture.Height();
        if (pixels > budget)
            break;
        budget -= pixels;
        const QImage *bitmap = picture.GetBitmap();
        check((bitmap != nullptr) == (pixels > 0));
        if (bitmap)
            check(bitmap->width() == picture.Width() && bitmap->height() == picture.Height());
        check(DecodedCount() <= DecodedLimit);
    }

    QByteArray saved;
    QBuffer output(&saved);
    output.open(QIODevice::WriteOnly);
    check(sti.Save(output));
    check(DecodedCount() == 0);
    output.close();

    QBuffer again(&saved);
    again.open(QIODevice::ReadOnly);
    Sti reloaded;
    check(reloaded.Load(again));
    check(reloaded.count() == sti.count());
    return 0;
}
