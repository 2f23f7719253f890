#pragma once
// The 16-byte animation records at the end of an animation file. Only bytes 8
// (group length) and 9 (2 = key frame) carry meaning for the editor.

#include <cstddef>
#include <cstdint>

namespace AnimationRecords {

inline constexpr int GroupLengthByte = 8;
inline constexpr int KeyFrameByte = 9;
inline constexpr std::uint8_t KeyFrameMark = 2;
inline constexpr int MaxGroupLength = 255;

// A picture is a key frame exactly when byte 9 of its record is 2.
constexpr bool isKeyFrame(const std::uint8_t *record)
{
    return record[KeyFrameByte] == KeyFrameMark;
}

// Rewrites bytes 8 and 9 of count consecutive records from the key-frame flags,
// leaving every other byte alone. Walking from the last picture to the first,
// a key frame records the length of its group (itself and the non-key pictures
// up to the next key frame or the end); a picture followed by 254 non-key
// pictures is marked as a key frame too, since a group length is one byte.
void setKeyFrameGroups(std::uint8_t *records, std::size_t count, const bool *keyFrames);

} // namespace AnimationRecords
