// How a render's messages name counts, depths and times: "1 frame", "240
// frames", "8 bits per channel", "1:05".
#pragma once

#include "world.h"

#include <cstdint>
#include <string>

namespace tool {

std::string FramesText(int64_t count);
std::string ColumnsText(int64_t count);
std::string DepthText(host::Depth depth);
// A time as m:ss, or h:mm:ss from an hour on.
std::string DurationText(double seconds);

} // namespace tool
