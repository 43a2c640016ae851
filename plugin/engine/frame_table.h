// The frame colour table: one average colour per frame number, shared by
// every instance of the effect for as long as the module is loaded.
#pragma once

#include <cstdint>

// Mean red, green and blue of one frame, each scaled to 0..1.
struct FrameColor {
    float red;
    float green;
    float blue;
};

enum : int32_t { MAX_FRAME_INDEX = 30000, FRAME_TABLE_SIZE = MAX_FRAME_INDEX + 1 };

// Zero-initialised static storage; entry i is frame i.
extern FrameColor FrameColorTable[FRAME_TABLE_SIZE];

// Replaces entry `index` (0..MAX_FRAME_INDEX) with `color`.
void StoreFrameColor(int32_t index, FrameColor color);

// Sets every entry, 0 to MAX_FRAME_INDEX, to black.
void ClearFrameColorTable();
