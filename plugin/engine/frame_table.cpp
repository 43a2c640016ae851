/*
 * Keeps the colours that DrawPalette paints as columns.
 */
#include "frame_table.h"

FrameColor FrameColorTable[FRAME_TABLE_SIZE];

void StoreFrameColor(int32_t index, FrameColor color)
{
    // The index must already lie within the table.
    FrameColorTable[index] = color;
}

void ClearFrameColorTable()
{
    for (FrameColor& entry : FrameColorTable) {
        entry = FrameColor{0.0f, 0.0f, 0.0f};
    }
}
