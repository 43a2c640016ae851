#include "crop_grid.h"

#include <algorithm>

namespace tool {

namespace {

// The line of a grid of `step` at `at` or the nearest to it upward (or
// downward), the edge at `length` counting as a line.
int32_t GridLine(int64_t at, int step, int32_t length, bool upward)
{
    if (at >= length) {
        return length;
    }
    const int64_t line = upward ? (at + step - 1) / step * step : at / step * step;
    return static_cast<int32_t>(std::min<int64_t>(line, length));
}

} // namespace

ChromaGrid ChromaGridOf(const AVPixFmtDescriptor& descriptor)
{
    return {1 << descriptor.log2_chroma_w, 1 << descriptor.log2_chroma_h};
}

ChromaGrid Coarser(ChromaGrid first, ChromaGrid second)
{
    return {std::max(first.width, second.width), std::max(first.height, second.height)};
}

CropRect OnChromaGrid(CropRect crop, ChromaGrid grid, FrameSize size, GridRounding rounding)
{
    const bool inward = rounding == GridRounding::Inward;
    const int32_t left = GridLine(crop.x, grid.width, size.width, inward);
    const int32_t top = GridLine(crop.y, grid.height, size.height, inward);
    const int32_t right = GridLine(crop.Right(), grid.width, size.width, !inward);
    const int32_t bottom = GridLine(crop.Bottom(), grid.height, size.height, !inward);
    if (right <= left || bottom <= top) {
        return crop;
    }
    return {left, top, right - left, bottom - top};
}

} // namespace tool
