/*
 * Writes the top row of a world as CSV text, a header and then a line for each column, with
 * channel values left unscaled at either depth.
 */
#include "palette_csv.h"

#include <algorithm>

namespace tool {

std::string PaletteCsv(const host::World& world, int64_t columns, const CsvKeyframes* keyframes)
{
    std::string csv = "column,red,green,blue";
    if (keyframes != nullptr) {
        csv += ",frame lent (approximate palette: " + std::to_string(keyframes->count) +
               (keyframes->count == 1 ? " keyframe)" : " keyframes)");
    }
    csv += "\n";
    // Asking for 500 columns of a world 300 wide gives 300, and a negative number gives none.
    // Clamping comes before the narrowing cast, so a large 64-bit count cannot wrap. A world
    // without rows has no top row to read and yields the header alone.
    const int32_t count =
        world.height() > 0
            ? static_cast<int32_t>(std::clamp<int64_t>(columns, 0, std::max(world.width(), 0)))
            : 0;
    for (int32_t x = 0; x < count; ++x) {
        int red = 0;
        int green = 0;
        int blue = 0;
        if (world.depth() == host::Depth::Eight) {
            const PF_Pixel pixel = world.Pixel8(x, 0);
            red = pixel.red;
            green = pixel.green;
            blue = pixel.blue;
        } else {
            const PF_Pixel16 pixel = world.Pixel16(x, 0);
            red = pixel.red;
            green = pixel.green;
            blue = pixel.blue;
        }
        csv += std::to_string(x) + "," + std::to_string(red) + "," + std::to_string(green) + "," +
               std::to_string(blue);
        // The list is checked for length, so a column past its end gets no fifth field.
        if (keyframes != nullptr && static_cast<size_t>(x) < keyframes->frames.size()) {
            csv += "," + std::to_string(keyframes->frames[static_cast<size_t>(x)]);
        }
        csv += "\n";
    }
    return csv;
}

} // namespace tool
