// PowerCurve evaluated for sixteen floats at once: each lane's octave
// factor picked from the 32 by one permute, which reads the low 5 bits of
// the float's exponent field, and the mantissa's power by Horner's rule,
// alike in every lane.
#pragma once

#include "power_curve.h"
#include "vector_passes.h"

#ifdef TOOL_VECTOR_PASSES

namespace tool::avx512 {

class PowerLanes {
  public:
    AVX512_INLINE explicit PowerLanes(const PowerCurve& curve)
        : low_(_mm512_loadu_ps(curve.octave_factors().data())),
          high_(_mm512_loadu_ps(curve.octave_factors().data() + HALF_OCTAVES)),
          mantissa_power_(curve.mantissa_power())
    {
    }

    // The power of x, each lane within the octaves.
    AVX512_INLINE __m512 operator()(__m512 x) const
    {
        const __m512i slot = _mm512_srli_epi32(_mm512_castps_si512(x), MANTISSA_BITS);
        const __m512 mantissa = _mm512_getmant_ps(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
        const __m512 u = _mm512_sub_ps(mantissa, _mm512_set1_ps(ONE_AND_A_HALF));
        return _mm512_mul_ps(Estrin(u), _mm512_permutex2var_ps(low_, slot, high_));
    }

  private:
    static constexpr int MANTISSA_BITS = 23;
    static constexpr float ONE_AND_A_HALF = 1.5f;
    static constexpr int HALF_OCTAVES = PowerCurve::OCTAVES / 2;

    // c0 + c1·u + c2·u² + ... + c5·u⁵ as (c0 + c1·u) + u²·((c2 + c3·u) +
    // u²·(c4 + c5·u)) (Estrin's scheme): the pairs are independent of each
    // other, so that the chain of dependent steps is three long, not five.
    AVX512_INLINE __m512 Estrin(__m512 u) const
    {
        static_assert(PowerCurve::DEGREE == 5);
        const __m512 u2 = _mm512_mul_ps(u, u);
        const __m512 high = _mm512_fmadd_ps(u2, Pair(4, u), Pair(2, u));
        return _mm512_fmadd_ps(u2, high, Pair(0, u));
    }
    // c[low] + c[low + 1]·u.
    AVX512_INLINE __m512 Pair(size_t low, __m512 u) const
    {
        return _mm512_fmadd_ps(_mm512_set1_ps(mantissa_power_[low + 1]), u,
                               _mm512_set1_ps(mantissa_power_[low]));
    }

    __m512 low_; // the factors of octave slots 0 to 15, and 16 to 31
    __m512 high_;
    PowerCurve::Polynomial mantissa_power_;
};

} // namespace tool::avx512

#endif
