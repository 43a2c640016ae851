/*
 * Reduces a colour to the midpoint of its strongest and weakest channels: red 1, green 0.2, blue 0
 * gives 0.5.
 */
#include "luminance.h"

#include <algorithm>

float LuminanceOf(FrameColor color)
{
    const float brightest = std::max({color.red, color.green, color.blue});
    const float darkest = std::min({color.red, color.green, color.blue});
    const float level = (brightest + darkest) / 2.0f;
    if (level >= 1.0f) {
        return 1.0f;
    }
    if (level <= 0.0f) {
        return 0.0f;
    }
    return level;
}
