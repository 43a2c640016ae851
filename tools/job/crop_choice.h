// Which rectangle of the footage's frames is lent to the effect. Black bars
// around the picture (a 2.39:1 film in a 16:9 frame) are averaged into
// every column and darken the whole palette: --crop auto finds the picture
// within them, --crop WIDTHxHEIGHT+X+Y names it, and without --crop the
// whole frame is lent, with a warning when the footage shows bars.
#pragma once

#include "crop_rect.h"
#include "footage.h"
#include "frame_size.h"
#include "render_options.h"

#include <optional>
#include <string>

namespace tool {

// The crop of the picture as shown (which a rotation turns): --crop's
// rectangle, checked against the picture (CommandLineError when it reaches
// outside), or for --crop auto the picture found within black bars (none
// when there are none). Without --crop, none: the whole frame is lent,
// with a warning, before the first frame renders, when a few keyframes
// spread over the footage, looked at as --crop auto looks at them, show
// black bars (the first frame alone, of footage that cannot seek);
// footage made in code has none, and footage read from a pipe or a device
// is not read twice. The look for bars opens the footage again, taking the
// packet index that `footage` read, if any.
std::optional<CropRect> ChooseCrop(const RenderOptions& options, const Footage& footage);

// The rectangle of the frames as decoded that shows as `crop`.
std::optional<CropRect> CodedCrop(const std::optional<CropRect>& crop, const FootageInfo& info);

// How wide the bars are around `picture` in a frame of `frame`: "140 rows
// top and bottom", "8 rows top, 10 bottom, 240 columns left and right".
std::string BarsText(FrameSize frame, CropRect picture);

} // namespace tool
