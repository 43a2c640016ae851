// A layer as the sums walk it: its pixel bytes, and the callback told of
// each column once it has been visited.
#pragma once

#include <cstdint>

// A layer's pixels: `height` rows of `width` pixels, `rowbytes` apart.
struct LayerBytes {
    const unsigned char* data;
    int64_t rowbytes;
    int32_t width;  // at least 1
    int32_t height; // at least 1
};

// Told the index of each column as soon as it has been visited.
typedef void (*ColumnDoneFunc)(void* context, int32_t column);
