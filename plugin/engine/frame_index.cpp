#include "frame_index.h"

#include "frame_table.h"

int32_t FrameIndexForTime(int32_t time, int32_t step)
{
    if (step == 0) {
        return 0;
    }
    // 64 bits: time + step / 2 and the quotient of the most negative time by
    // -1 both fit, and every result the 32-bit form defines is unchanged.
    const int64_t half = static_cast<int64_t>(step) / 2;
    const int64_t frame = (static_cast<int64_t>(time) + half) / step;
    if (frame >= MAX_FRAME_INDEX) {
        return MAX_FRAME_INDEX;
    }
    if (frame <= 0) {
        return 0;
    }
    return static_cast<int32_t>(frame);
}
