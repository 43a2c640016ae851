/*
 * Makes random but repeatable input for the benchmarks: a world of noise pixels, and noise written
 * over the shared FrameColorTable in place. Each function seeds its own generator, so neither
 * result depends on the other or on the order of calls.
 */
#include "bench_images.h"

#include "frame_table.h"

#include <random>

namespace bench {

host::World NoiseWorld(int32_t width, int32_t height, host::Depth depth, uint32_t seed)
{
    host::World world(width, height, depth);
    std::mt19937 random(seed);
    // Both bounds are inclusive, so a channel can reach its full maximum.
    std::uniform_int_distribution<int> eight(0, PF_MAX_CHAN8);
    std::uniform_int_distribution<int> sixteen(0, PF_MAX_CHAN16);
    // Draws go row by row and, inside the braces, left to right as alpha, red, green, blue;
    // another order would give another picture for the same seed.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (depth == host::Depth::Eight) {
                world.SetPixel8(x, y,
                                PF_Pixel{static_cast<uint8_t>(eight(random)),
                                         static_cast<uint8_t>(eight(random)),
                                         static_cast<uint8_t>(eight(random)),
                                         static_cast<uint8_t>(eight(random))});
            } else {
                world.SetPixel16(x, y,
                                 PF_Pixel16{static_cast<uint16_t>(sixteen(random)),
                                            static_cast<uint16_t>(sixteen(random)),
                                            static_cast<uint16_t>(sixteen(random)),
                                            static_cast<uint16_t>(sixteen(random))});
            }
        }
    }
    return world;
}

void FillFrameTableWithNoise(uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (FrameColor& entry : FrameColorTable) {
        entry = FrameColor{unit(random), unit(random), unit(random)};
    }
}

} // namespace bench
