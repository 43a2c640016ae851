// The render's sampling and drawing written as literally as they read: every
// pixel addressed on its own, column by column, each channel value divided
// by its maximum as it is read. The plug-in's own loops must give the very
// same bits; the tests compare them, and the benchmark measures how far the
// plug-in has come from here.
#pragma once

#include "channel_sums.h"
#include "host_interface.h"
#include "sample.h"

#include <cstdint>

// Column x outer, row y inner: red / 255.0 (or / 32768.0) added in that
// order into 64-bit sums, which this returns.
ChannelSums SumChannelsLiteral(const PF_EffectWorld* image, PF_PixelFormat format);

// The same sums, divided by the count: the average is sum / count rounded to float, and
// black when nothing was visited.
SampleResult SampleAverageColorLiteral(const PF_EffectWorld* image, PF_PixelFormat format,
                                       bool allow_add, ColumnDoneFunc column_done, void* context);

// Column x outer, row y inner: table entry x (or its lightness), times 255.0
// (or 32768.0), truncated, into red, green and blue of every pixel of the
// column; alpha untouched; columns past the table black.
void DrawPaletteLiteral(const PF_EffectWorld* world, PF_PixelFormat format, int32_t mode);
