/*
 * Reads a frame size written as WIDTHxHEIGHT and refuses sizes that a PNG cannot hold. Parsing
 * ends in the same check that callers with a ready-made size can use, and both report a bad size
 * as std::invalid_argument.
 */
#include "frame_size.h"

#include "whole_number.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <climits>
#include <stdexcept>

namespace tool {

namespace {

int32_t ParseSide(std::string_view digits)
{
    int64_t value = 0;
    try {
        value = ParseWholeNumber(digits);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("expected WIDTHxHEIGHT, e.g. 1920x1080");
    }
    // Tested before the cast narrows it: 4294967297 would come out as 1.
    if (value > INT32_MAX) {
        throw std::invalid_argument("too large for a PNG");
    }
    return static_cast<int32_t>(value);
}

} // namespace

void CheckFrameSize(FrameSize size)
{
    // Must precede the casts to unsigned below, which would turn -1 into 4294967295.
    if (size.width <= 0 || size.height <= 0) {
        throw std::invalid_argument("width and height must be at least 1");
    }
    // The PNG encoder's own limit, which also keeps every row's byte count
    // well inside 32 bits.
    if (av_image_check_size(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height),
                            0, nullptr) < 0) {
        throw std::invalid_argument("too large for a PNG");
    }
}

FrameSize ParseFrameSize(std::string_view text)
{
    const size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos) {
        throw std::invalid_argument("expected WIDTHxHEIGHT, e.g. 1920x1080");
    }
    const FrameSize size{ParseSide(text.substr(0, cross)), ParseSide(text.substr(cross + 1))};
    CheckFrameSize(size);
    return size;
}

} // namespace tool
