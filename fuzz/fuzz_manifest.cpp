// Parses arbitrary bytes as the manifest.json of an exported file. A
// manifest is either refused with a message or read whole; one that was read
// must write out and read back as the same manifest.

#include "cli/manifest.h"
#include "fuzzsupport.h"
#include "sti/sti.h"

namespace {

bool samePictures(const Cli::ManifestPicture &a, const Cli::ManifestPicture &b)
{
    return a.file == b.file && a.width == b.width && a.height == b.height &&
           a.offsetX == b.offsetX && a.offsetY == b.offsetY && a.keyFrame == b.keyFrame &&
           a.hasRecord == b.hasRecord && a.record == b.record;
}

bool sameManifests(const Cli::Manifest &a, const Cli::Manifest &b)
{
    // The picture counts are compared before the loop, so the index i below stays in range for
    // b.pictures as well as a.pictures.
    if (a.typeCode != b.typeCode || a.preserved4 != b.preserved4 ||
        a.preserved12 != b.preserved12 || a.fileHeight != b.fileHeight ||
        a.fileWidth != b.fileWidth || a.colourInfo != b.colourInfo ||
        a.headerTail != b.headerTail || a.palette != b.palette ||
        a.pictures.size() != b.pictures.size())
        return false;
    // Pictures are compared pairwise in order, so the same pictures in another order count as a
    // different manifest.
    for (std::size_t i = 0; i < a.pictures.size(); ++i)
        if (!samePictures(a.pictures[i], b.pictures[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > Fuzz::MaxInput)
        return 0;
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    Cli::Manifest manifest;
    QString error;
    // A refusal must carry a message; the same error string is passed again in the round trip
    // below, so an accepted parse must leave it empty.
    if (!Cli::manifestFromJson(json, manifest, error)) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(error.isEmpty());
    FUZZ_CHECK(!manifest.pictures.empty() && int(manifest.pictures.size()) <= MaxPictureCount);
    // A single-page manifest holds exactly one picture, and any other type must bring its own
    // palette.
    FUZZ_CHECK(manifest.typeCode != SinglePage || manifest.pictures.size() == 1);
    FUZZ_CHECK(manifest.typeCode == SinglePage || !manifest.palette.isEmpty());
    for (const Cli::ManifestPicture &p : manifest.pictures) {
        FUZZ_CHECK(p.width >= 0 && p.width <= MaxPictureSide);
        FUZZ_CHECK(p.height >= 0 && p.height <= MaxPictureSide);
        // A picture without a file name must be empty, with width or height 0; for example 0 x 12
        // passes, 5 x 12 fails.
        FUZZ_CHECK(!p.file.isEmpty() || p.width == 0 || p.height == 0);
    }

    Cli::Manifest again;
    // Writing the parsed manifest out must yield JSON that parses again and compares equal field
    // by field.
    FUZZ_CHECK(Cli::manifestFromJson(Cli::manifestToJson(manifest), again, error));
    FUZZ_CHECK(sameManifests(manifest, again));
    return 0;
}
