/*
 * Maps a processor level to a constant table of four row packers, and ends a batch of packing with
 * a store fence. The tables are static, so the returned reference stays valid for the life of the
 * program.
 */
#include "layer_packing.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace tool {

namespace {

constexpr LayerPacking SCALAR{PackEightScalar, PackWidenedScalar, PackFloatScalar,
                              PackLinearizedScalar};
#if defined(__x86_64__) || defined(_M_X64)
constexpr LayerPacking SSE2{PackEightSse2, PackWidenedSse2, PackFloatSse2, PackLinearizedSse2};
constexpr LayerPacking AVX2{PackEightAvx2, PackWidenedAvx2, PackFloatAvx2, PackLinearizedAvx2};
constexpr LayerPacking AVX512{PackEightAvx512, PackWidenedAvx512, PackFloatAvx512,
                              PackLinearizedAvx512};
#endif

} // namespace

const LayerPacking& LayerPackingAt(CpuLevel level)
{
    switch (level) {
#if defined(__x86_64__) || defined(_M_X64)
    case CpuLevel::Sse2:
        return SSE2;
    case CpuLevel::Avx2:
        return AVX2;
    case CpuLevel::Avx512:
        return AVX512;
#endif
    // On targets other than x86-64 the vector levels land here too, as their tables are not
    // compiled in.
    default:
        return SCALAR;
    }
}

void FinishPacking()
{
#if defined(__x86_64__) || defined(_M_X64)
    _mm_sfence();
#endif
}

} // namespace tool
