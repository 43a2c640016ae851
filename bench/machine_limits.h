// The machine's limits for the render's two halves.
//
// Sampling forms three sums, one per channel, each in visiting order: three
// chains of dependent 64-bit float additions, one addition per pixel. No
// sampler can beat the chains alone, so they are its limit. Drawing writes
// the output's bytes; no drawing can beat memset of those bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Seconds on a steady clock.
double Seconds();

// Three independent chains of `pixels` dependent additions each.
double AddThreeChains(int64_t pixels);

// memset of `bytes` bytes at `data`, kept from being optimised away.
void ClearBytes(void* data, size_t bytes);

} // namespace bench
