// The frames a render takes from the footage, as --start and --end name
// them: frame numbers, or times, which need the footage's rate and so are
// turned into frames only once it is open.
#pragma once

#include "frame_rate.h"
#include "render_options.h"

#include <string>

namespace tool {

// Sets `options.start` and, for --end, `options.frames` from --start and
// --end at `rate`: a start time begins at the frame on screen then, and
// --end leaves out the frames that start at or after it. Throws
// CommandLineError when --end does not come after --start.
void ResolveRange(RenderOptions& options, FrameRate rate);

// After ResolveRange: "--start 150", or for a time "--start 0:01 (frame 24)".
std::string StartText(const RenderOptions& options);

} // namespace tool
