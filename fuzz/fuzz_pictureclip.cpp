// Parses arbitrary bytes as pictures on the clipboard. They are refused with
// a reason or read whole within a document's limits; what was read writes
// out as the very same bytes.

#include "fuzzsupport.h"
#include "sti/pictureclip.h"
#include "sti/sti.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > Fuzz::MaxInput)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<PictureClip::Clip> clip = PictureClip::read(bytes, error);
    if (!clip) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!clip->pictures.empty() && int(clip->pictures.size()) <= MaxPictureCount);
    for (const PictureClip::Picture &p : clip->pictures) {
        FUZZ_CHECK(p.width >= 0 && p.width <= MaxPictureSide);
        FUZZ_CHECK(p.height >= 0 && p.height <= MaxPictureSide);
        FUZZ_CHECK(p.indices.isNull() == (p.width == 0 || p.height == 0));
        FUZZ_CHECK(p.indices.isNull() || p.indices.size() == QSize(p.width, p.height));
    }
    FUZZ_CHECK(PictureClip::write(*clip) == bytes);
    return 0;
}
