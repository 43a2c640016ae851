// The tone-mapping pass for processors with AVX-512 (Avx512()), sixteen
// pixels at a time, in one pass from the rows zimg gives to the layer's
// pixels: light (PQ's, already linear; HLG's, from its signal), brought
// inside BT.709, the Möbius curve past its knee, BT.709's transfer as
// BT.1886 displays decode it, and the layer's 8 or 16 bits, with no second
// zimg graph and no row in between. BT.709's transfer and HLG's gain are
// PowerCurves, whose octave factors sixteen lanes pick by a permute.
#pragma once

#include "hlg_display_light.h"
#include "layer_packing.h"
#include "power_curve.h"
#include "tone_curve.h"
#include "world.h"

#include <array>
#include <cstdint>

namespace tool {

// What the pass writes: SDR light to the layer's levels by BT.709's
// transfer (EncodingCurve), into pixels of `depth`.
struct SdrEncoding {
    const PowerCurve& curve;
    host::Depth depth;
};

// BT.709's transfer, as BT.1886 displays decode it, of light from
// 2^ENCODING_DARKEST to 1.0, in levels of `depth`: 0..255 or 0..32768.
// Darker light is 0.
inline constexpr int ENCODING_DARKEST = -31;
PowerCurve EncodingCurve(host::Depth depth);

// Pixels left to right - 1 of rows of linear BT.709 floats, 1.0 being HDR
// reference white, into the layer's pixels at `target`.
void ToneMapLinearAvx512(const PlaneRows& light, unsigned left, unsigned right,
                         const MobiusCurve& curve, const SdrEncoding& encoding, uint8_t* target);

// Rows of floats, one a plane, as wide as the rows a pass takes.
using LightRows = std::array<float*, 3>;

// The same from rows of HLG's signal (SetHlgSignalRows), whose
// light is made in `light` first.
void ToneMapHlgAvx512(const HlgDisplayLight& hlg, const PlaneRows& signal, unsigned left,
                      unsigned right, const MobiusCurve& curve, const SdrEncoding& encoding,
                      const LightRows& light, uint8_t* target);

} // namespace tool
