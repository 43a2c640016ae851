// Interleaves rows of converted red, green and blue planes into the host's
// pixels (alpha, red, green, blue), opaque: 8-bit samples as they are or
// widened to the host's 16-bit scale, and samples in 0..1 as floats rounded
// to it. Rows are written past the caches, as the layer is read only once
// the frames queued before it have been rendered.
#pragma once

#include <array>
#include <cstdint>

namespace tool {

// Row pointers of the red, green and blue planes; pixel x is element x.
using PlaneRows = std::array<const uint8_t*, 3>;

// Pixels left to right - 1 of 8-bit planes into 8-bit pixels at `target`.
void PackEight(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);

// The same into 16-bit pixels, each value widened exactly as the host widens
// 8-bit values.
void PackWidened(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);

// Float planes into 16-bit pixels: 0..1 to 0..32768, rounded to nearest,
// values outside clipped.
void PackFloat(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);

// Makes the rows packed so far visible to other threads (the stores that go
// past the caches are not ordered with the others).
void FinishPacking();

} // namespace tool
