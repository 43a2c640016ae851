// Colours outside BT.709, which BT.2020 footage can hold, brought inside it
// in linear light: a pixel with a negative channel is desaturated toward the
// grey of its own luminance just until that channel reaches 0, so that it
// keeps its luminance and its hue and loses only the saturation that BT.709
// cannot show. (Clipping the channel instead would brighten it and shift
// its hue.)
#pragma once

#include "float_steps.h"

namespace tool {

// BT.709's luminance weights of red, green and blue.
inline constexpr float BT709_RED_WEIGHT = 0.2126f;
inline constexpr float BT709_GREEN_WEIGHT = 0.7152f;
inline constexpr float BT709_BLUE_WEIGHT = 0.0722f;

// luminance + saturation·(channel - luminance), with saturation
// luminance / (luminance - least), is saturation·(channel - least): the
// least channel lands on 0 exactly, not on a rounding error of the
// luminance, which BT.709's steep transfer near black would make a visible
// level. An unlit pixel (luminance 0 or less) comes out 0 or less: black,
// for the encoding that follows.
inline void IntoBt709(float& red, float& green, float& blue)
{
    const float least = Least(Least(red, green), blue);
    if (!(least < 0.0f)) {
        return;
    }
    const float luminance = MultiplyAdd(
        BT709_RED_WEIGHT, red, MultiplyAdd(BT709_GREEN_WEIGHT, green, BT709_BLUE_WEIGHT * blue));
    const float saturation = luminance / (luminance - least);
    red = saturation * (red - least);
    green = saturation * (green - least);
    blue = saturation * (blue - least);
}

} // namespace tool
