/*
 * Fills a world with random channel values, with LargestChannel setting the upper bound from depth
 * and range. At eight bits the range makes no difference.
 */
#include "random_world.h"

namespace {

int LargestChannel(host::Depth depth, ChannelRange range)
{
    if (depth == host::Depth::Eight) {
        return PF_MAX_CHAN8;
    }
    return range == ChannelRange::UpToWhite ? PF_MAX_CHAN16 : UINT16_MAX;
}

} // namespace

host::World RandomWorld(int32_t width, int32_t height, int32_t padding, host::Depth depth,
                        ChannelRange range, std::mt19937& random)
{
    host::World world(width, height, depth, padding);
    // Draws int because the standard does not allow the distribution an 8-bit type; both bounds
    // are included, and the bound fits the channel, so the casts below lose nothing.
    std::uniform_int_distribution<int> value(0, LargestChannel(depth, range));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (depth == host::Depth::Eight) {
                // Braces evaluate their values from left to right, which fixes the order of the
                // four draws; function arguments would not.
                world.SetPixel8(x, y,
                                PF_Pixel{static_cast<uint8_t>(value(random)),
                                         static_cast<uint8_t>(value(random)),
                                         static_cast<uint8_t>(value(random)),
                                         static_cast<uint8_t>(value(random))});
            } else {
                world.SetPixel16(x, y,
                                 PF_Pixel16{static_cast<uint16_t>(value(random)),
                                            static_cast<uint16_t>(value(random)),
                                            static_cast<uint16_t>(value(random)),
                                            static_cast<uint16_t>(value(random))});
            }
        }
    }
    return world;
}
