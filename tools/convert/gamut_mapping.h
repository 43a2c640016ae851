// Colours outside BT.709, which BT.2020 footage can hold, brought inside it
// in linear light: a pixel with a negative channel is desaturated toward the
// grey of its own luminance just until that channel reaches 0, so that it
// keeps its luminance and its hue and loses only the saturation that BT.709
// cannot show. (Clipping the channel instead would brighten it and shift
// its hue.)
#pragma once

#include <algorithm>

namespace tool {

// BT.709's luminance weights of red, green and blue.
inline constexpr float BT709_RED_WEIGHT = 0.2126f;
inline constexpr float BT709_GREEN_WEIGHT = 0.7152f;
inline constexpr float BT709_BLUE_WEIGHT = 0.0722f;

inline void IntoBt709(float& red, float& green, float& blue)
{
    const float least = std::min({red, green, blue});
    if (least >= 0.0f) {
        return;
    }
    const float luminance =
        BT709_RED_WEIGHT * red + BT709_GREEN_WEIGHT * green + BT709_BLUE_WEIGHT * blue;
    if (luminance <= 0.0f) {
        red = green = blue = 0.0f;
        return;
    }
    const float saturation = luminance / (luminance - least); // the least channel lands on 0
    red = luminance + saturation * (red - luminance);
    green = luminance + saturation * (green - luminance);
    blue = luminance + saturation * (blue - luminance);
}

} // namespace tool
