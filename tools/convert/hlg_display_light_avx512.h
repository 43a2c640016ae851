// HlgDisplayLight's light for sixteen pixels at once, in the AVX-512 pass:
// the same steps as its Reader (HLG's inverse OETF, the matrix into BT.709,
// BT.2100's OOTF gain Y^(γ-1) on the luminance), with the curve evaluated
// and the gain from its PowerCurve rather than read from its tables,
// which sixteen lanes would have to gather element by element. Scene light
// and display light are two steps, which the pass runs over a row each in
// turn: one step's chain of dependent instructions, run for a block while
// the processor starts the next blocks, is short enough for blocks to
// overlap, where the whole chain (some 180 cycles) left it waiting.
#pragma once

#include "gamut_mapping.h"
#include "hlg_display_light.h"
#include "power_curve_avx512.h"

#ifdef TOOL_VECTOR_PASSES

#include <array>
#include <cstdint>
#include <numbers>

namespace tool::avx512 {

class HlgLight {
  public:
    AVX512_INLINE explicit HlgLight(const HlgDisplayLight& light)
        : gain_(light.GainCurve()), to_red_(Row(light.ToBt709()[0])),
          to_green_(Row(light.ToBt709()[1])), to_blue_(Row(light.ToBt709()[2]))
    {
    }

    // HLG's inverse OETF of values x to x + 15 of a plane of the signal,
    // those of `lanes` (others 0): scene light, 1.0 at the signal's 1.0; a
    // signal below 0 is black. Below the knee it is E = x²/3, above it
    // (e^((x - c)/a) + b)/12, the exponential as a power of 2 whose
    // fraction is a polynomial.
    AVX512_INLINE static __m512 SceneAt(const uint8_t* plane, unsigned x, __mmask16 lanes)
    {
        const __m512 signal =
            _mm512_max_ps(_mm512_maskz_loadu_ps(lanes, reinterpret_cast<const float*>(plane) + x),
                          _mm512_setzero_ps());
        const __m512 low = _mm512_mul_ps(_mm512_mul_ps(signal, signal), _mm512_set1_ps(1.0f / 3));
        const __m512 exponent = _mm512_fmadd_ps(signal, _mm512_set1_ps(EXPONENT_SCALE),
                                                _mm512_set1_ps(-HLG_C * EXPONENT_SCALE));
        const __m512 high =
            _mm512_fmadd_ps(Exp2(exponent), _mm512_set1_ps(1.0f / 12), _mm512_set1_ps(HLG_B / 12));
        return _mm512_mask_mov_ps(
            high, _mm512_cmp_ps_mask(signal, _mm512_set1_ps(HLG_KNEE), _CMP_LE_OQ), low);
    }

    // Sixteen pixels of scene light made display light in BT.709, in place.
    AVX512_INLINE void Display(__m512& red, __m512& green, __m512& blue) const
    {
        const __m512 r = red;
        const __m512 g = green;
        const __m512 b = blue;
        red = Dot(to_red_, r, g, b);
        green = Dot(to_green_, r, g, b);
        blue = Dot(to_blue_, r, g, b);
        const __m512 luminance =
            Dot({_mm512_set1_ps(BT709_RED_WEIGHT), _mm512_set1_ps(BT709_GREEN_WEIGHT),
                 _mm512_set1_ps(BT709_BLUE_WEIGHT)},
                red, green, blue);
        const __m512 gain = gain_(_mm512_min_ps(_mm512_max_ps(luminance, _mm512_set1_ps(DARKEST)),
                                                _mm512_set1_ps(BRIGHTEST)));
        red = _mm512_mul_ps(red, gain);
        green = _mm512_mul_ps(green, gain);
        blue = _mm512_mul_ps(blue, gain);
    }

  private:
    // BT.2100's HLG constants.
    static constexpr float HLG_A = 0.17883277f;
    static constexpr float HLG_B = 0.28466892f;
    static constexpr float HLG_C = 0.55991073f;
    static constexpr float HLG_KNEE = 0.5f; // where the square gives way to the exponential
    static constexpr float EXPONENT_SCALE = static_cast<float>(std::numbers::log2e / HLG_A);
    // 2^f on f in [-0.5, 0.5], lowest power first (through its values at
    // the Chebyshev points, within 5.4e-6: a tenth of a 16-bit level).
    static constexpr std::array<float, 5> EXP2_FRACTION{
        1.000000000e+00f, 6.931053400e-01f, 2.402216792e-01f, 5.600578710e-02f, 9.676037356e-03f};
    // The luminance within the gain curve's octaves.
    static constexpr float DARKEST =
        PowerCurve::OctaveStart(HlgDisplayLight::GAIN_CURVE_LOWEST_OCTAVE);
    static constexpr float BRIGHTEST = 7.5f;

    struct Weights {
        __m512 red;
        __m512 green;
        __m512 blue;
    };
    AVX512_INLINE static Weights Row(const std::array<float, 3>& row)
    {
        return {_mm512_set1_ps(row[0]), _mm512_set1_ps(row[1]), _mm512_set1_ps(row[2])};
    }
    AVX512_INLINE static __m512 Dot(const Weights& w, __m512 r, __m512 g, __m512 b)
    {
        return _mm512_fmadd_ps(w.red, r, _mm512_fmadd_ps(w.green, g, _mm512_mul_ps(w.blue, b)));
    }

    // 2^x, for x from -4.5 to 4.5.
    AVX512_INLINE static __m512 Exp2(__m512 x)
    {
        const __m512 whole = _mm512_roundscale_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m512 f = _mm512_sub_ps(x, whole);
        return _mm512_scalef_ps(Horner<EXP2_FRACTION.size() - 1>(f, EXP2_FRACTION.data()), whole);
    }

    const PowerLanes<PowerCurve::MAX_DEGREE> gain_;
    const Weights to_red_; // rows of the primaries' matrix
    const Weights to_green_;
    const Weights to_blue_;
};

} // namespace tool::avx512

#endif
