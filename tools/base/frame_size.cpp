#include "frame_size.h"

#include "whole_number.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <climits>
#include <stdexcept>
#include <string>

namespace tool {

namespace {

// FFmpeg holds no picture of 2 GiB or more, counting 8 bytes a pixel and some
// padding; its PNG encoder refuses larger ones, and its rows' byte counts
// then stay well inside 32 bits.
constexpr const char* SIZE_LIMIT = "too large for FFmpeg's PNG encoder, which takes pictures "
                                   "of less than 2 GiB";

bool FFmpegTakes(int64_t width, int64_t height)
{
    return width <= INT32_MAX && height <= INT32_MAX &&
           av_image_check_size(static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                               nullptr) >= 0;
}

// The largest n of 1..INT32_MAX for which `fits(n)` holds, given that it
// holds for 1 and, once it fails, fails for every larger n.
template <typename Fits> int64_t Largest(Fits fits)
{
    int64_t fitting = 1;
    int64_t failing = int64_t{INT32_MAX} + 1;
    while (failing - fitting > 1) {
        const int64_t middle = fitting + (failing - fitting) / 2;
        if (fits(middle)) {
            fitting = middle;
        } else {
            failing = middle;
        }
    }
    return fitting;
}

// Why FFmpeg refuses the size, with the largest that it would take instead.
std::string TooLarge(int64_t width)
{
    if (!FFmpegTakes(width, 1)) {
        const int64_t columns = Largest([](int64_t w) { return FFmpegTakes(w, 1); });
        return std::string(SIZE_LIMIT) + ": at most " + std::to_string(columns) + " columns";
    }
    const int64_t rows = Largest([width](int64_t h) { return FFmpegTakes(width, h); });
    return std::string(SIZE_LIMIT) + ": at width " + std::to_string(width) + ", at most " +
           std::to_string(rows) + " rows";
}

int64_t ParseSide(std::string_view digits)
{
    try {
        return ParseWholeNumber(digits);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("expected WIDTHxHEIGHT, e.g. 1920x1080");
    }
}

void CheckSides(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("width and height must be at least 1");
    }
    if (!FFmpegTakes(width, height)) {
        throw std::invalid_argument(TooLarge(width));
    }
}

} // namespace

FrameSize ParseFrameSize(std::string_view text)
{
    const size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos) {
        throw std::invalid_argument("expected WIDTHxHEIGHT, e.g. 1920x1080");
    }
    const int64_t width = ParseSide(text.substr(0, cross));
    const int64_t height = ParseSide(text.substr(cross + 1));
    CheckSides(width, height);
    return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

} // namespace tool
