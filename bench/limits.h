// The machine's limits for the render's two halves, measured on the spot.
//
// Sampling forms three sums, one per channel, each in visiting order: three
// chains of dependent 64-bit float additions, one addition per pixel. No
// sampler can beat the chains alone, so they are its limit. Drawing writes
// the output's bytes; no drawing can beat memset of those bytes.
//
// Each limit is the fastest run seen so far in this process: every query
// times a few more runs first, so that a limit asked for right after a case
// was measured in the same conditions, and a moment when other programs held
// the machine does not stick.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Seconds on a steady clock.
double Seconds();

// Three independent chains of `pixels` dependent additions each.
double AddThreeChains(int64_t pixels);

// The fastest AddThreeChains(pixels) seen so far, in seconds.
double ChainSeconds(int64_t pixels);
void NoteChainRun(int64_t pixels, double seconds);

// The fastest memset of `bytes` bytes seen so far, in seconds.
double MemsetSeconds(size_t bytes);
void NoteMemsetRun(size_t bytes, double seconds);

} // namespace bench
