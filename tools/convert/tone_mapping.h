// Rows of HDR light into the SDR pixels of a layer, one algorithm at every
// level (cpu_level.h): colours outside BT.709 brought inside (IntoBt709),
// highlights above HDR reference white rolled off to white by the Möbius
// curve, and BT.709's transfer applied, as BT.1886 displays decode it, so
// that an SDR colour placed at HDR reference white comes back as itself.
// Rows come as the footage's signal, made display light in BT.709 first
// (PqDisplayLight, HlgDisplayLight), a row at a time into rows of floats.
//
// The scalar reference is tone_mapping_scalar.cpp; x86/tone_mapping_*.cpp
// are the same steps for 4, 8 and 16 pixels at a time.
#pragma once

#include "cpu_level.h"
#include "hlg_display_light.h"
#include "layer_packing.h"
#include "power_curve.h"
#include "pq_display_light.h"
#include "tone_curve.h"
#include "world.h"

#include <array>
#include <cstdint>

namespace tool {

// BT.709's transfer, as BT.1886 displays decode it, of light from
// ENCODING_DARKEST to 1.0, in levels of `depth`: 0..255 or 0..32768.
// Darker light is black.
inline constexpr int ENCODING_DARKEST_OCTAVE = -31;
inline constexpr float ENCODING_DARKEST = PowerCurve::OctaveStart(ENCODING_DARKEST_OCTAVE);
PowerCurve EncodingCurve(host::Depth depth);
// The degree of its mantissa's power: within 0.04 of a level at 8 bits,
// 0.08 at 16.
constexpr int EncodingDegree(host::Depth depth)
{
    return depth == host::Depth::Eight ? 3 : 5;
}

// Everything a row's tone mapping reads, the same at every level.
struct ToneMapping {
    MobiusCurve curve;
    PowerCurve encoding; // EncodingCurve(depth)
    host::Depth depth;
    // The light of the rows' signal: one of the two.
    const PqDisplayLight* pq;
    const HlgDisplayLight* hlg;
};

// Rows of floats, one a plane, as wide as the rows a pass takes.
using LightRows = std::array<float*, 3>;

// Pixels left to right - 1 of `rows`, PQ's or HLG's signal, into the
// layer's pixels at `target`; their light is made in `light` first.
using ToneMapRow = void (*)(const ToneMapping& mapping, const PlaneRows& rows, unsigned left,
                            unsigned right, const LightRows& light, uint8_t* target);

void ToneMapRowScalar(const ToneMapping& mapping, const PlaneRows& rows, unsigned left,
                      unsigned right, const LightRows& light, uint8_t* target);
void ToneMapRowSse2(const ToneMapping& mapping, const PlaneRows& rows, unsigned left,
                    unsigned right, const LightRows& light, uint8_t* target);
void ToneMapRowAvx2(const ToneMapping& mapping, const PlaneRows& rows, unsigned left,
                    unsigned right, const LightRows& light, uint8_t* target);
void ToneMapRowAvx512(const ToneMapping& mapping, const PlaneRows& rows, unsigned left,
                      unsigned right, const LightRows& light, uint8_t* target);

// The row function of `level`, which the processor must have.
ToneMapRow ToneMapRowAt(CpuLevel level);

} // namespace tool
