// A video stream's frame rate as the host can play it. The host's times are
// 32-bit counts of the rate's time steps (its denominator) from the start:
// a rate stated as an unwieldy fraction (an MP4's average of its frames'
// durations, such as 1911982519/79745598) makes one frame's step so long
// that the times overflow within a few dozen frames, after which the
// effect draws nothing. Such a rate is taken as the standard rate it is
// (24000/1001), else as the stream's base rate where that is the same
// rate, else as the nearest fraction of a step of at most MOST_TIME_STEP.
#pragma once

#include "frame_rate.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <optional>

namespace tool {

inline constexpr int32_t MOST_TIME_STEP = 1001;

// From the stream's average rate and its base rate (FFmpeg's avg_frame_rate
// and r_frame_rate), the first that is a rate; none when neither is.
std::optional<FrameRate> StreamRate(AVRational average, AVRational base);

} // namespace tool
