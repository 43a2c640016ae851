// A place in the footage as --start and --end name it: a frame number, or a
// time that becomes one once the footage's rate is known. Times are kept as
// exact fractions of a second and turned into frames by whole-number
// arithmetic, so that 1.001s at 30000/1001 fps is frame 30, where floating
// point may land on 29.
#pragma once

#include "frame_rate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tool {

struct FramePosition {
    std::optional<int64_t> frame; // a frame number; none: a time
    // The time, seconds_numerator / seconds_denominator seconds.
    int64_t seconds_numerator = 0;
    int64_t seconds_denominator = 1;
    std::string text; // as written

    // The frame on screen at this place: frame n shows from n / rate
    // seconds until frame n + 1 starts.
    int64_t FrameShown(FrameRate rate) const;
    // How many frames start before this place.
    int64_t FramesBefore(FrameRate rate) const;
};

// A frame number ("150"), or a time: [[H:]MM:]SS[.fff] with at least one
// colon ("1:30", "1:02:03.5"), or seconds with an s ("1.5s"); throws
// std::invalid_argument with the reason.
FramePosition ParseFramePosition(std::string_view text);

} // namespace tool
