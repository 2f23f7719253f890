#pragma once
// Whole pictures of an indexed document on the clipboard, with everything it
// takes to build them again in this or another document: their palette
// indices, sizes, display offsets, key-frame flags and animation records,
// and the palette they were copied from. The bytes travel under a private
// MIME type; they come from outside the program, so reading them trusts
// nothing: every size is checked against what the bytes hold before
// anything is allocated.

#include "colourvalue.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace PictureClip {

// The private MIME type of copied pictures.
inline constexpr char MimeType[] = "application/x-varnelo-pictures";

struct Picture
{
    // Format_Indexed8 (the colour table plays no part); null for a picture
    // of width or height 0.
    QImage indices;
    int width = 0;
    int height = 0;
    std::int16_t offsetX = 0;
    std::int16_t offsetY = 0;
    bool keyFrame = false;
    bool hasRecord = false;
    std::array<std::uint8_t, 16> record{};
};

struct Clip
{
    // The palette the indices refer to, 0x00BBGGRR.
    std::array<ColourValue, 256> palette{};
    std::vector<Picture> pictures;
};

// The clipboard bytes of clip.
QByteArray write(const Clip &clip);

// The clip the bytes hold, or nothing with the reason in error (a wrong
// magic or version, a count or size beyond what a document can hold, bytes
// missing or left over).
std::optional<Clip> read(const QByteArray &bytes, QString &error);

} // namespace PictureClip
