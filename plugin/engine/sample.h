// Averaging the colour of a layer image.
#pragma once

#include "frame_table.h"
#include "host_interface.h"
#include "layer_bytes.h"

#include <cstdint>

struct SampleResult {
    FrameColor average; // mean of each channel in 0..1; black when count is 0
    int64_t count;      // positions visited, width * height
};

// Averages `image`'s red, green and blue when `allow_add` is set, data is
// not null and the format is 8 or 16 bits; alpha is ignored. The sums are,
// bit for bit, those of adding each channel scaled to 0..1 in 64-bit floats,
// column by column, each column top to bottom. `column_done` hears of every
// column in order, once it has been visited (or at once, when nothing is
// added).
SampleResult SampleAverageColor(const PF_EffectWorld* image, PF_PixelFormat format, bool allow_add,
                                ColumnDoneFunc column_done, void* context);
