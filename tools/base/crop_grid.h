// A crop rectangle rounded onto a frame's chroma grid. Subsampled chroma
// (every second pixel across in 4:2:2, and down too in 4:2:0) holds one
// sample for several pixels: a crop whose sides lie between samples shares
// them with what lies outside it. The search for the picture within black
// bars rounds inward, so that the picture takes in no chroma of a bar;
// cutting a frame rounds outward, since its planes can only start at a
// sample.
#pragma once

#include "crop_rect.h"
#include "frame_size.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace tool {

// How many pixels across and down one chroma sample spans: 1 and 1 for
// RGB, paletted and unsubsampled YUV pictures.
struct ChromaGrid {
    int width = 1;
    int height = 1;
    bool operator==(const ChromaGrid&) const = default;
};

ChromaGrid ChromaGridOf(const AVPixFmtDescriptor& descriptor);
// The grid that lies on both: the coarser of each.
ChromaGrid Coarser(ChromaGrid first, ChromaGrid second);

enum class GridRounding {
    Inward,  // the largest rectangle on the grid inside the crop
    Outward, // the smallest rectangle on the grid that holds it
};

// `crop`, a rectangle inside a picture of `size`, with each side moved
// onto the grid; the picture's own edges count as lines of the grid, so
// that a side at an edge stays there however wide the picture. `crop`
// itself where rounding inward leaves nothing of it.
CropRect OnChromaGrid(CropRect crop, ChromaGrid grid, FrameSize size, GridRounding rounding);

} // namespace tool
