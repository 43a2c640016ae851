// An output size in pixels, written WIDTHxHEIGHT on the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tool {

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;

    std::string Text() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// "1920x1080"; throws std::invalid_argument with the reason.
FrameSize ParseFrameSize(std::string_view text);

} // namespace tool
