#pragma once
// Colours pass between the parts of the program as 0x00BBGGRR values (red in
// the lowest byte), the layout of the file palette. Qt works with QRgb
// (0xAARRGGBB); these helpers convert between the two.

#include <QRgb>
#include <cstdint>

using ColourValue = std::uint32_t;

constexpr int redOf(ColourValue c)
{
    return int(c & 0xFF);
}
constexpr int greenOf(ColourValue c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int blueOf(ColourValue c)
{
    return int((c >> 16) & 0xFF);
}
constexpr ColourValue colourValue(int r, int g, int b)
{
    return ColourValue(r & 0xFF) | (ColourValue(g & 0xFF) << 8) | (ColourValue(b & 0xFF) << 16);
}
constexpr QRgb toQRgb(ColourValue c)
{
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}
constexpr ColourValue fromQRgb(QRgb c)
{
    return colourValue(qRed(c), qGreen(c), qBlue(c));
}
