// The palette as data: one line per frame's column, with the red, green and
// blue that the effect drew there.
#pragma once

#include "world.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// A palette made at keyframes (--keyframes), which is approximate: the
// footage frame each column was lent, and how many different ones.
struct CsvKeyframes {
    std::vector<int64_t> frames; // column by column
    int64_t count = 0;
};

// "column,red,green,blue", then columns 0 to `columns` - 1 (no more than the
// world is wide) as drawn in its top row: 0..255, or 0..32768 at 16 bits.
// At keyframes, a fifth column after those four, named for what the
// palette is ("frame lent (approximate palette: 18 keyframes)"), holds the
// keyframe each column was lent.
std::string PaletteCsv(const host::World& world, int64_t columns,
                       const CsvKeyframes* keyframes = nullptr);

} // namespace tool
