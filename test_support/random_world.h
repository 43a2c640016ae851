// Worlds of random pixels, the inputs of the tests and the benchmark.
#pragma once

#include "world.h"

#include <cstdint>
#include <random>

// How far a random channel reaches.
enum class ChannelRange {
    UpToWhite, // 0..255, or 0..32768 for 16 bits: what footage holds
    Whole,     // 0..255, or 0..65535 for 16 bits: past white, as a host may send them
};

// A world of width x height pixels with `padding` bytes after every row, its
// every channel, alpha too, drawn uniformly from `range` by `random`: pixel
// by pixel in row order, alpha, red, green, blue. The same generator state
// gives the same world.
host::World RandomWorld(int32_t width, int32_t height, int32_t padding, host::Depth depth,
                        ChannelRange range, std::mt19937& random);
