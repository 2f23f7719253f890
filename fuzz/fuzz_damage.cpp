// Decodes arbitrary bytes as a run-length stream of a picture whose size the
// first two bytes give, and holds the codec to the plain reference decoder:
// the same pixels, a decoder that notes possible damage wherever the
// reference finds some (and literal zeros wherever there are), and a damage
// report (what is wrong, in which rows) that is the reference's. The raw
// decode runs with the loops of every vector unit the processor has.

#include "fuzzsupport.h"
#include "sti/codec.h"
#include "sti/codecpaths.h"
#include "support/plainrle.h"

#include <QImage>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    (void)Fuzz::QtMessagesDropped;
    if (size < 2 || size > Fuzz::MaxInput)
        return 0;
    // Widths around the decoder's block sizes (16, 32, 128) and beyond.
    const int width = 1 + data[0] % 200;
    const int height = 1 + data[1] % 64;
    const std::uint8_t *stream = data + 2;
    const std::size_t length = size - 2;

    StiCodec::StreamDamage expected;
    std::vector<std::uint8_t> plain(std::size_t(width * height));
    PlainRle::decode(stream, length, plain.data(), width, width, height, &expected);

    // Into rows of their own, with padding between them and no slack behind.
    const int stride = width + 3;
    const bool literalZero = !StiCodec::findLiteralZeros(stream, length, width, height).empty();
    const StiCodec::VectorUnit unitInUse = StiCodec::vectorUnit();
    for (StiCodec::VectorUnit unit : StiCodec::availableVectorUnits()) {
        StiCodec::useVectorUnit(unit);
        std::vector<std::uint8_t> rows(std::size_t(stride * height), 0xCC);
        const unsigned notes =
            StiCodec::decodeRle(stream, length, rows.data(), stride, width, height);
        for (int y = 0; y < height; ++y)
            FUZZ_CHECK(std::memcmp(rows.data() + y * stride, plain.data() + y * width,
                                   std::size_t(width)) == 0);
        FUZZ_CHECK(!expected.any() || (notes & StiCodec::MayBeDamaged));
        FUZZ_CHECK(!literalZero || (notes & StiCodec::MayHoldLiteralZero));
    }
    StiCodec::useVectorUnit(unitInUse);
    FUZZ_CHECK(StiCodec::findDamage(stream, length, width, height) == expected);

    // As a picture is decoded: the image's own report.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(stream), qsizetype(length));
    StiCodec::StreamDamage told;
    const QImage image = StiCodec::decodeRle(bytes, width, height, {}, nullptr, &told);
    FUZZ_CHECK(!image.isNull());
    FUZZ_CHECK(told == expected);
    for (int y = 0; y < height; ++y)
        FUZZ_CHECK(
            std::memcmp(image.constScanLine(y), plain.data() + y * width, std::size_t(width)) == 0);
    return 0;
}
