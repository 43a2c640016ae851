// The machine's limits for the render's two halves, measured on the spot.
//
// Sampling forms three sums, one per channel, each in visiting order: three
// chains of dependent 64-bit float additions, one addition per pixel. No
// sampler can beat the chains alone, so they are its limit. Drawing writes
// the output's bytes; no drawing can beat memset of those bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Seconds on a steady clock. Cases and limits are both compared by their
// fastest run, so that other programs sharing the machine count as little
// as they can.
double Seconds();

// Three independent chains of `pixels` dependent additions each.
double AddThreeChains(int64_t pixels);

// Seconds for AddThreeChains(pixels): the best of several runs, measured once
// per pixel count and then remembered.
double ChainSeconds(int64_t pixels);

// Seconds for memset of `bytes` bytes, likewise the best of several runs.
double MemsetSeconds(size_t bytes);

} // namespace bench
