// Which table entry a host time belongs to.
#pragma once

#include <cstdint>

// The frame number of `time` for frames `step` long, rounded to nearest with
// halves going up (toward positive infinity for positive steps) and clamped
// to 0..MAX_FRAME_INDEX. A step of 0 has no frames and gives frame 0.
int32_t FrameIndexForTime(int32_t time, int32_t step);
