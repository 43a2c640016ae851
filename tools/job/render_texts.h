// How a render's messages name counts and depths: "1 frame", "240 frames",
// "8 bits per channel".
#pragma once

#include "world.h"

#include <cstdint>
#include <string>

namespace tool {

std::string FramesText(int64_t count);
std::string ColumnsText(int64_t count);
std::string DepthText(host::Depth depth);

} // namespace tool
