// The largest layer lent to the effect, 16384x8192 pixels in all: 16K video
// and 100-megapixel stills fit, while a file that claims more (damaged, or
// made to exhaust memory) is refused before the tool takes memory for it.
#pragma once

#include <cstdint>
#include <string>

namespace tool {

inline constexpr int64_t MAX_LAYER_PIXELS = int64_t{16384} * 8192;

bool IsTooLarge(int width, int height);

// "16000x16000 pixels, more than the 134217728 a layer may hold".
std::string TooLargeText(int width, int height);

} // namespace tool
