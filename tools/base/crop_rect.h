// The rectangle of a picture that a render lends the effect (the picture
// within black bars), in the picture's own pixels, written WIDTHxHEIGHT+X+Y
// on the command line (X and Y: its top-left corner, from the picture's).
#pragma once

#include "frame_size.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tool {

struct CropRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    FrameSize Size() const { return {width, height}; }
    int64_t Right() const { return int64_t{x} + width; }
    int64_t Bottom() const { return int64_t{y} + height; }
    // Whether it lies inside a picture of `size`.
    bool Inside(FrameSize size) const { return Right() <= size.width && Bottom() <= size.height; }
    std::string Text() const; // "1920x800+0+140"
    bool operator==(const CropRect&) const = default;
};

// "1920x800+0+140"; throws std::invalid_argument with the reason.
CropRect ParseCropRect(std::string_view text);

} // namespace tool
