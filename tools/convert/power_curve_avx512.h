// PowerCurve evaluated for sixteen floats at once: each lane's octave
// factor picked from the 32 by one permute, which reads the low 5 bits of
// the float's exponent field, and the mantissa's power by Horner's rule,
// alike in every lane. DEGREE is the curve's, known where it is compiled.
#pragma once

#include "power_curve.h"
#include "vector_passes.h"

#ifdef TOOL_VECTOR_PASSES

#include <cassert>
#include <cstddef>
#include <utility>

namespace tool::avx512 {

namespace detail {
template <size_t DEGREE, size_t... I>
AVX512_INLINE __m512 Horner(__m512 u, const float* c, std::index_sequence<I...>)
{
    __m512 sum = _mm512_set1_ps(c[DEGREE]);
    ((sum = _mm512_fmadd_ps(sum, u, _mm512_set1_ps(c[DEGREE - 1 - I]))), ...);
    return sum;
}
} // namespace detail

// c[0] + c[1]·u + ... + c[DEGREE]·u^DEGREE by Horner's rule, highest power
// first: one multiply-add a power, the fewest for the processor's
// multiply-add units, which the passes keep busier than any other.
template <size_t DEGREE> AVX512_INLINE __m512 Horner(__m512 u, const float* c)
{
    return detail::Horner<DEGREE>(u, c, std::make_index_sequence<DEGREE>());
}

template <int DEGREE> class PowerLanes {
  public:
    AVX512_INLINE explicit PowerLanes(const PowerCurve& curve)
        : low_(_mm512_loadu_ps(curve.octave_factors().data())),
          high_(_mm512_loadu_ps(curve.octave_factors().data() + HALF_OCTAVES)),
          mantissa_power_(curve.mantissa_power())
    {
        assert(curve.degree() == DEGREE);
    }

    // The power of x, each lane within the octaves.
    AVX512_INLINE __m512 operator()(__m512 x) const
    {
        const __m512i slot = _mm512_srli_epi32(_mm512_castps_si512(x), MANTISSA_BITS);
        const __m512 mantissa = _mm512_getmant_ps(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
        const __m512 u = _mm512_sub_ps(mantissa, _mm512_set1_ps(ONE_AND_A_HALF));
        return _mm512_mul_ps(Horner<DEGREE>(u, mantissa_power_.data()),
                             _mm512_permutex2var_ps(low_, slot, high_));
    }

  private:
    static_assert(DEGREE >= 1 && DEGREE <= PowerCurve::MAX_DEGREE);
    static constexpr int MANTISSA_BITS = 23;
    static constexpr float ONE_AND_A_HALF = 1.5f;
    static constexpr int HALF_OCTAVES = PowerCurve::OCTAVES / 2;

    __m512 low_; // the factors of octave slots 0 to 15, and 16 to 31
    __m512 high_;
    PowerCurve::Polynomial mantissa_power_;
};

} // namespace tool::avx512

#endif
