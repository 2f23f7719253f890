#pragma once
// manifest.json of an exported STI file: everything besides the pixels and the
// palette that is needed to build the file again. A person may edit it, so
// reading it checks every field and says which one is wrong.

#include "sti/literalzeros.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace Cli {

struct ManifestPicture
{
    // The image file, relative to the manifest's folder; empty for a picture
    // without pixels (a width or height of 0), which no image file can hold.
    QString file;
    // The picture's size as exported; an image file must have this size.
    int width = 0;
    int height = 0;
    std::int16_t offsetX = 0;
    std::int16_t offsetY = 0;
    bool keyFrame = false;
    // The 16 bytes of the picture's animation record (animations only).
    bool hasRecord = false;
    std::array<std::uint8_t, 16> record{};
    // Where the picture stores index 0 as a literal pixel (drawn opaque by
    // the game), as (x, y) pairs; written only when there are any.
    StiCodec::LiteralZeros literalZeros;
    // What was wrong with the picture in the file it was exported from (it
    // was written as it decodes); empty for a whole picture. Only told, never
    // read back.
    QString damage;
};

struct Manifest
{
    std::uint32_t typeCode = 0;
    // Header fields kept from the file: offsets 4, 12, 20, 22, 24 and 30-63.
    std::uint32_t preserved4 = 0;
    std::uint32_t preserved12 = 0;
    std::int16_t fileHeight = 0;
    std::int16_t fileWidth = 0;
    std::uint32_t colourInfo = 0;
    std::array<std::uint8_t, 34> headerTail{};
    // The palette file (indexed kinds); empty for a single page.
    QString palette;
    std::vector<ManifestPicture> pictures;
    // What was wrong with the file beside its pictures (animation records
    // over its pixels); only told, like a picture's damage.
    QString damage;
};

// Calls copy(headerField, manifestField) for every header field a manifest
// keeps, so that export and import go through the same list.
template <typename Header, typename ManifestType, typename Copy>
void forEachHeaderField(Header &header, ManifestType &manifest, Copy copy)
{
    copy(header.TypeCode, manifest.typeCode);
    copy(header.Preserved4, manifest.preserved4);
    copy(header.Preserved12, manifest.preserved12);
    copy(header.FileHeight, manifest.fileHeight);
    copy(header.FileWidth, manifest.fileWidth);
    copy(header.ColourInfo, manifest.colourInfo);
    copy(header.HeaderTail, manifest.headerTail);
}

QByteArray manifestToJson(const Manifest &manifest);

// Parses and checks a manifest; on failure returns false with a message that
// names the field at fault.
bool manifestFromJson(const QByteArray &json, Manifest &manifest, QString &error);

} // namespace Cli
