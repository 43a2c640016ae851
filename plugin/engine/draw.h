// Drawing the frame colour table into a world, one column per frame.
#pragma once

#include "host_interface.h"

#include <cstdint>

// Column x gets table entry x (as a grey of its lightness when `mode` is
// MODE_LUMINANCE); columns past the table are black. Alpha is left as it is;
// worlds in other formats are not touched.
void DrawPalette(const PF_EffectWorld* world, PF_PixelFormat format, int32_t mode);
