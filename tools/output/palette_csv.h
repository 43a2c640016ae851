// The palette as data: one line per frame's column, with the red, green and
// blue that the effect drew there.
#pragma once

#include "world.h"

#include <cstdint>
#include <string>

namespace tool {

// "column,red,green,blue", then columns 0 to `columns` - 1 (no more than the
// world is wide) as drawn in its top row: 0..255, or 0..32768 at 16 bits.
std::string PaletteCsv(const host::World& world, int64_t columns);

} // namespace tool
