// Sums of an 8-bit layer's channels, each scaled by 1 / 255, added column by
// column, each column top to bottom, in 64-bit floats.
#pragma once

#include "channel_sums.h"
#include "layer_bytes.h"

// Whether the layer's columns fit the scratch that SumColumns8 walks them in.
bool FitsStrips8(const LayerBytes& layer);

// The sums, bit for bit as the plain loops would form them; `column_done`
// hears of each column in order. Only for layers that FitsStrips8 accepts.
ChannelSums SumColumns8(const LayerBytes& layer, ColumnDoneFunc column_done, void* context);
