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
    // Past the knee, the curve is scale + lift / (x + b): scale (x + a) /
    // (x + b) with the division taken out of the sum.
    float scale() const { return scale_; }
    float lift() const { return scale_ * (a_ - b_); }
    float b() const { return b_; }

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

  private:
    float knee_;
    float a_;
    float b_;
    float scale_;
};

#ifdef TOOL_VECTOR_PASSES

namespace avx512 {

// MobiusCurve for sixteen values at once, its constants in registers. The
// division is a reciprocal estimate (14 bits, without a step of Newton's
// method): past the knee that the tone mapping uses (0.95 of reference
// white), lift / (x + b) is at most 0.051 in size, so the curve is within
// 4e-6, a twentieth of a 16-bit level.
class MobiusLanes {
  public:
    AVX512_INLINE explicit MobiusLanes(const MobiusCurve& curve)
        : knee_(_mm512_set1_ps(curve.knee())), scale_(_mm512_set1_ps(curve.scale())),
          lift_(_mm512_set1_ps(curve.lift())), b_(_mm512_set1_ps(curve.b()))
    {
    }

    AVX512_INLINE __m512 knee() const { return knee_; }

    AVX512_INLINE __m512 operator()(__m512 value) const
    {
        const __m512 rolled =
            _mm512_fmadd_ps(lift_, _mm512_rcp14_ps(_mm512_add_ps(value, b_)), scale_);
        return _mm512_mask_mov_ps(rolled, _mm512_cmp_ps_mask(value, knee_, _CMP_LE_OQ), value);
    }

  private:
    __m512 knee_;
    __m512 scale_;
    __m512 lift_;
    __m512 b_;
};

} // namespace avx512

#endif

} // namespace tool
