/*
 * Supplies tone mapping with its encoding curve for a bit depth and its row function for a
 * processor level.
 */
#include "tone_mapping.h"

#include "host_interface.h"

namespace tool {

namespace {

// BT.709's transfer as BT.1886 displays decode it: their gamma 2.4 undone.
constexpr double INVERSE_DISPLAY_GAMMA = 1.0 / 2.4;

} // namespace

PowerCurve EncodingCurve(host::Depth depth)
{
    const bool eight = depth == host::Depth::Eight;
    // The channel maximum is the curve's scale, so light 1.0 encodes straight to the top level,
    // with no later multiplication.
    return {INVERSE_DISPLAY_GAMMA, eight ? double{PF_MAX_CHAN8} : double{PF_MAX_CHAN16},
            ENCODING_DARKEST_OCTAVE, EncodingDegree(depth)};
}

ToneMapRow ToneMapRowAt(CpuLevel level)
{
    switch (level) {
#if defined(__x86_64__) || defined(_M_X64)
    case CpuLevel::Sse2:
        return ToneMapRowSse2;
    case CpuLevel::Avx2:
        return ToneMapRowAvx2;
    case CpuLevel::Avx512:
        return ToneMapRowAvx512;
#endif
    // Builds for other processors compile only this case, whatever the level.
    default:
        return ToneMapRowScalar;
    }
}

} // namespace tool
