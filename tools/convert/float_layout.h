// The layout of a float (IEEE 754 single precision) and of the host's
// pixels, as the passes take them apart and put them together at every
// level.
#pragma once

#include <cstdint>

namespace tool {

inline constexpr int MANTISSA_BITS = 23;
inline constexpr int EXPONENT_BIAS = 127;
inline constexpr int32_t MANTISSA_MASK = (1 << MANTISSA_BITS) - 1;
inline constexpr int32_t ONE_BITS = 0x3F800000; // 1.0f

// Channels within a pixel: an 8-bit pixel as one 32-bit word (alpha in the
// low byte), a 16-bit pixel as two, alpha and red, then green and blue.
inline constexpr int RED_SHIFT = 8;
inline constexpr int GREEN_SHIFT = 16;
inline constexpr int BLUE_SHIFT = 24;
inline constexpr int HIGH_HALF = 16;

} // namespace tool
