// Inputs for the benchmark: footage of noise and a table full of colours.
#pragma once

#include "world.h"

#include <cstdint>

namespace bench {

// A world whose red, green, blue and alpha are uniformly random over the
// depth's whole range (0..255, or 0..32768), the same for the same seed.
host::World NoiseWorld(int32_t width, int32_t height, host::Depth depth, uint32_t seed);

// Every entry of the plug-in's frame colour table set to a random colour.
void FillFrameTableWithNoise(uint32_t seed);

} // namespace bench
