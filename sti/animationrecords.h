#pragma once
// The 16-byte animation records at the end of an animation file. Only byte 8
// (group length) and bit 0x02 of byte 9 (key frame) carry meaning for the
// editor; the game reads the flag as that bit, so the other bits of byte 9 are
// someone else's and stay as they are.

#include <cstddef>
#include <cstdint>

namespace AnimationRecords {

inline constexpr int GroupLengthByte = 8;
inline constexpr int KeyFrameByte = 9;
inline constexpr std::uint8_t KeyFrameBit = 0x02;
inline constexpr int MaxGroupLength = 255;

// A picture is a key frame exactly when bit 0x02 of byte 9 of its record is set.
constexpr bool isKeyFrame(const std::uint8_t *record)
{
    return (record[KeyFrameByte] & KeyFrameBit) != 0;
}

// Rewrites byte 8 and the key-frame bit of byte 9 of count consecutive records
// from the key-frame flags, leaving every other byte and bit alone. Walking from the last picture
// to the first, a key frame records the length of its group (itself and the non-key pictures up to
// the next key frame or the end); a picture followed by 254 non-key pictures is marked as a key
// frame too, since a group length is one byte.
void setKeyFrameGroups(std::uint8_t *records, std::size_t count, const bool *keyFrames);

} // namespace AnimationRecords
