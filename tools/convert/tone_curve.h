// The tone curve that brings HDR highlights into SDR: the Möbius curve of
// mpv and of FFmpeg's tonemap filter (tonemap=mobius). It is the identity up
// to a knee, so that what the picture holds at or below HDR reference white
// keeps its SDR value, and above it a Möbius transformation (x + a) / (x + b),
// scaled, which meets the identity with the same slope at the knee and
// reaches 1 at the peak: highlights roll off smoothly to white instead of
// clipping. Light past the peak is white.
#pragma once

#include "vector_passes.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tool {

class MobiusCurve {
  public:
    // `knee` and `peak` in linear light, 1.0 being HDR reference white,
    // which becomes SDR white; knee < 1 < peak.
    MobiusCurve(float knee, float peak);

    float operator()(float value) const
    {
        return value <= knee_ ? value : scale_ * (value + a_) / (value + b_);
    }
    float knee() const { return knee_; }

#ifdef __SSE2__
    // The same for four values at once.
    __m128 operator()(__m128 value) const
    {
        const __m128 rolled =
            _mm_div_ps(_mm_mul_ps(_mm_set1_ps(scale_), _mm_add_ps(value, _mm_set1_ps(a_))),
                       _mm_add_ps(value, _mm_set1_ps(b_)));
        const __m128 below = _mm_cmple_ps(value, _mm_set1_ps(knee_));
        return _mm_or_ps(_mm_and_ps(below, value), _mm_andnot_ps(below, rolled));
    }
#endif
#ifdef TOOL_VECTOR_PASSES
    // The same for sixteen values at once. The division is a reciprocal
    // estimate (14 bits) refined by a step of Newton's method (28 bits): a
    // division of sixteen lanes costs several times as much.
    AVX512_INLINE __m512 operator()(__m512 value) const
    {
        const __m512 divisor = _mm512_add_ps(value, _mm512_set1_ps(b_));
        const __m512 estimate = _mm512_rcp14_ps(divisor);
        const __m512 error = _mm512_fnmadd_ps(divisor, estimate, _mm512_set1_ps(1.0f));
        const __m512 reciprocal = _mm512_fmadd_ps(estimate, error, estimate);
        const __m512 rolled = _mm512_mul_ps(
            _mm512_mul_ps(_mm512_set1_ps(scale_), _mm512_add_ps(value, _mm512_set1_ps(a_))),
            reciprocal);
        return _mm512_mask_mov_ps(
            rolled, _mm512_cmp_ps_mask(value, _mm512_set1_ps(knee_), _CMP_LE_OQ), value);
    }
#endif

  private:
    float knee_;
    float a_;
    float b_;
    float scale_;
};

} // namespace tool
