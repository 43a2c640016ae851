// Lightness of a colour, as the Luminance mode draws it.
#pragma once

#include "frame_table.h"

// (max + min) / 2 of red, green and blue in 32-bit floats, clamped to 0..1.
float LuminanceOf(FrameColor color);
