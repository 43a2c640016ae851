// The red, green and blue sums of a layer, and the layer as the sums read it.
#pragma once

#include <cstdint>

// Told the index of each column as soon as it has been visited.
typedef void (*ColumnDoneFunc)(void* context, int32_t column);

struct ChannelSums {
    double red;
    double green;
    double blue;
};

// A layer's pixels: `height` rows of `width` pixels, `rowbytes` apart.
struct LayerBytes {
    const unsigned char* data;
    int64_t rowbytes;
    int32_t width;  // at least 1
    int32_t height; // at least 1
};
