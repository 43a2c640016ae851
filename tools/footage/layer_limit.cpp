/*
 * Tests a picture's size against the layer limit and words the message for one beyond it.
 */
#include "layer_limit.h"

namespace tool {

bool IsTooLarge(int width, int height)
{
    // Widened before multiplying: 65536x65536 would overflow a 32-bit int.
    return int64_t{width} * height > MAX_LAYER_PIXELS;
}

std::string TooLargeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height) + " pixels, more than the " +
           std::to_string(MAX_LAYER_PIXELS) + " a layer may hold";
}

} // namespace tool
