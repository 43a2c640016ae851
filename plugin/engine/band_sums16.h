// Sums of a 16-bit layer's channels in channel units (white is 32768),
// formed exactly in integers.
#pragma once

#include "channel_sums.h"
#include "layer_bytes.h"

// Whether every partial sum of the layer's channels, scaled by 1 / 32768, is
// exact in a 64-bit float: then the order of the additions cannot change a
// bit of the result, and SumBands16 may add in any order.
bool SumsExact16(const LayerBytes& layer);

// The sums in channel units, exact; `column_done` hears of each column in
// order, a band of columns at a time. Only for layers that SumsExact16
// accepts.
ChannelSums SumBands16(const LayerBytes& layer, ColumnDoneFunc column_done, void* context);
