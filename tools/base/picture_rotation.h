// How a picture is turned for display: phones record portrait video as
// landscape pictures marked to be shown a quarter turn round. Sizes and
// rectangles are given as the picture is shown, and turned back into the
// picture as coded, whose pixels are averaged as they are: an average
// colour does not depend on which way up the picture is.
#pragma once

#include "crop_rect.h"
#include "frame_size.h"

#include <cstdint>

namespace tool {

// Degrees clockwise: 0, 90, 180 or 270.
using Rotation = int32_t;

// The size of a picture of `coded` size as shown.
FrameSize DisplayedSize(FrameSize coded, Rotation rotation);
// The rectangle as shown of `coded`, a rectangle of a picture of `size`.
CropRect DisplayedRect(CropRect coded, FrameSize size, Rotation rotation);
// The rectangle of a picture of `size` as coded that shows as `displayed`.
CropRect CodedRect(CropRect displayed, FrameSize size, Rotation rotation);

} // namespace tool
