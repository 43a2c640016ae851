// Interleaves rows of converted red, green and blue planes into the host's
// pixels (alpha, red, green, blue), opaque: 8-bit samples as they are or
// widened to the host's 16-bit scale, samples in 0..1 as floats rounded
// to it, and floats of sRGB's signal decoded to linear light on the way
// (srgb_decoding.h). Every level (cpu_level.h) packs the same pixels: the scalar
// reference is layer_packing_scalar.cpp, x86/layer_packing_*.cpp the same
// for 4, 8 and 16 pixels at a time. Where the target allows, the vector
// levels write past the caches, as the layer is read only once the frames
// queued before it have been rendered.
#pragma once

#include "cpu_level.h"
#include "power_curve.h"

#include <array>
#include <cstdint>

namespace tool {

// Row pointers of the red, green and blue planes; pixel x is element x.
using PlaneRows = std::array<const uint8_t*, 3>;

// Pixels left to right - 1 of the planes into the pixels at `target`.
using PackRow = void (*)(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
// The same, of sRGB's signal, by `curve` (SrgbDecodingCurve()).
using LinearizeRow = void (*)(const PowerCurve& curve, const PlaneRows& planes, unsigned left,
                              unsigned right, uint8_t* target);

struct LayerPacking {
    PackRow eight;   // 8-bit planes into 8-bit pixels
    PackRow widened; // the same into 16-bit pixels, each value widened as the host widens it
    PackRow floats;  // float planes into 16-bit pixels: 0..1 to 0..32768, rounded to
                     // nearest, values outside clipped, a NaN 0
    LinearizeRow linearized; // float planes of sRGB's signal into 16-bit pixels of its
                             // linear light, clipped and rounded as `floats`
};

// The packing of `level`, which the processor must have.
const LayerPacking& LayerPackingAt(CpuLevel level);

// Makes the rows packed so far visible to other threads (the stores that go
// past the caches are not ordered with the others).
void FinishPacking();

void PackEightScalar(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackWidenedScalar(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackFloatScalar(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackLinearizedScalar(const PowerCurve& curve, const PlaneRows& planes, unsigned left,
                          unsigned right, uint8_t* target);
void PackEightSse2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackWidenedSse2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackFloatSse2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackLinearizedSse2(const PowerCurve& curve, const PlaneRows& planes, unsigned left,
                        unsigned right, uint8_t* target);
void PackEightAvx2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackWidenedAvx2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackFloatAvx2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackLinearizedAvx2(const PowerCurve& curve, const PlaneRows& planes, unsigned left,
                        unsigned right, uint8_t* target);
void PackEightAvx512(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackWidenedAvx512(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackFloatAvx512(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);
void PackLinearizedAvx512(const PowerCurve& curve, const PlaneRows& planes, unsigned left,
                          unsigned right, uint8_t* target);

} // namespace tool
