// Averaging the colour of a layer image.
#pragma once

#include "frame_table.h"
#include "host_interface.h"

#include <cstdint>

// Told the index of each column as soon as it has been visited.
typedef void (*ColumnDoneFunc)(void* context, int32_t column);

struct SampleResult {
    FrameColor average; // mean of each channel in 0..1; black when count is 0
    int64_t count;      // positions visited, width * height
};

// Visits `image` column by column, adding each pixel's red, green and blue
// (scaled to 0..1, in 64-bit floats, in visiting order) when `allow_add` is
// set, data is not null and the format is 8 or 16 bits. Alpha is ignored.
SampleResult SampleAverageColor(const PF_EffectWorld* image, PF_PixelFormat format, bool allow_add,
                                ColumnDoneFunc column_done, void* context);
