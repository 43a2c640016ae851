// The output world as a PNG file's bytes, written with FFmpeg's PNG encoder.
#pragma once

#include "world.h"

#include <cstdint>
#include <vector>

namespace tool {

// RGBA at the world's depth: 8 bits as they are, 16 bits rescaled from the
// host's 0..32768 to PNG's 0..65535, rounded to nearest.
std::vector<uint8_t> EncodePng(const host::World& world);

// A host 16-bit channel value (0..32768; above that counts as 32768) in 0..65535.
uint16_t HostToPng16(uint16_t value);

} // namespace tool
