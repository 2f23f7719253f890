/*
 * Fills group lengths from the last record back, so each key frame records itself plus the non-key
 * pictures before the next key frame or the end.
 */
#include "animationrecords.h"

namespace AnimationRecords {

void setKeyFrameGroups(std::uint8_t *records, std::size_t count, const bool *keyFrames)
{
    int counter = 1;
    for (std::size_t i = count; i-- > 0;) {
        std::uint8_t *record = records + 16 * i;
        // With key frames at records 0 and 2 of four, record 2 gets length 2, then record 0 gets
        // 2.
        if (keyFrames[i] || counter == MaxGroupLength) {
            record[GroupLengthByte] = std::uint8_t(counter);
            record[KeyFrameByte] |= KeyFrameBit;
            counter = 1;
        } else {
            record[GroupLengthByte] = 0;
            record[KeyFrameByte] &= std::uint8_t(~KeyFrameBit);
            ++counter;
        }
    }
}

} // namespace AnimationRecords
