// SegmentedCurve evaluated for sixteen floats at once: each lane's piece
// found from the float's exponent field, and each of its coefficients
// picked from the 32 of that power by one permute, which reads the low 5
// bits of the field.
#pragma once

#include "segmented_curve.h"
#include "vector_passes.h"

#ifdef TOOL_VECTOR_PASSES

#include <array>
#include <utility>

namespace tool::avx512 {

class CurveLanes {
  public:
    AVX512_INLINE explicit CurveLanes(const SegmentedCurve& curve)
    {
        for (size_t power = 0; power < halves_.size(); ++power) {
            const float* all = curve.coefficients()[power].data();
            halves_[power] = {_mm512_loadu_ps(all), _mm512_loadu_ps(all + HALF_PIECES)};
        }
    }

    // The curve at x, each lane within the pieces.
    AVX512_INLINE __m512 operator()(__m512 x) const
    {
        const __m512i slot = _mm512_srli_epi32(_mm512_castps_si512(x), MANTISSA_BITS);
        const __m512 mantissa = _mm512_getmant_ps(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
        return Polynomial(slot, _mm512_sub_ps(mantissa, _mm512_set1_ps(ONE_AND_A_HALF)));
    }

  private:
    static constexpr int MANTISSA_BITS = 23;
    static constexpr float ONE_AND_A_HALF = 1.5f;
    static constexpr int HALF_PIECES = SegmentedCurve::PIECES / 2;

    AVX512_INLINE __m512 Coefficient(size_t power, __m512i piece) const
    {
        const Halves& halves = halves_[power];
        return _mm512_permutex2var_ps(halves.low, piece, halves.high);
    }
    // By Horner's rule, highest power first.
    template <size_t... POWER>
    AVX512_INLINE __m512 Horner(__m512i piece, __m512 u, std::index_sequence<POWER...>) const
    {
        __m512 sum = Coefficient(SegmentedCurve::DEGREE, piece);
        ((sum = _mm512_fmadd_ps(sum, u, Coefficient(SegmentedCurve::DEGREE - 1 - POWER, piece))),
         ...);
        return sum;
    }
    AVX512_INLINE __m512 Polynomial(__m512i piece, __m512 u) const
    {
        return Horner(piece, u, std::make_index_sequence<SegmentedCurve::DEGREE>());
    }

    // A power's coefficients: those of pieces 0 to 15, and 16 to 31.
    struct Halves {
        __m512 low;
        __m512 high;
    };
    std::array<Halves, SegmentedCurve::DEGREE + 1> halves_;
};

} // namespace tool::avx512

#endif
