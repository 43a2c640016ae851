// The palette page: one HTML file that shows the palette with a time axis
// and its lightness, saturation and hue over time, and reads out the frame,
// time and colour of the column under the pointer. It stands alone: the
// page's own script draws the palette from the colours it carries.
#pragma once

#include "frame_rate.h"
#include "world.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tool {

// What the page says about the render besides the colours.
struct PalettePageFacts {
    std::string title; // the footage's name
    // The header's lines, in order: what was rendered and how, one choice
    // ("Mode", "color") a line.
    std::vector<std::pair<std::string, std::string>> details;
    FrameRate rate;
    int64_t start = 0;    // footage frames skipped before the first column's frame
    int64_t rendered = 0; // columns rendered (without --columns: frames rendered)
    int64_t table = 0;    // the columns the effect keeps
    // With --columns: that many columns spread over this many frames.
    std::optional<int64_t> spread_columns;
    std::optional<int64_t> spread_frames;
    // With --keyframes: the frames lent (counted from the first rendered),
    // ascending, each once.
    std::vector<int64_t> keyframes;
    std::optional<int64_t> flush_at; // the column before which Flush Buffer was pressed
};

// The page of `output`, the effect's output as written, whose top row gives
// each column's colour (as the CSV has it).
std::string PalettePage(const PalettePageFacts& facts, const host::World& output);

} // namespace tool
