// HLG footage's light as its nominal 1000 cd/m² display shows it, from the
// signal that zimg gives as floats: HLG's inverse OETF (the signal to scene
// light) from a table of the light of the signal's 16-bit codes, then
// BT.2100's HLG OOTF, which raises scene light E to display light
// Y^(γ-1)·E, Y being the pixel's luminance and γ the system gamma 1.2, so
// that saturated colours keep their hue (a power of each channel instead
// would shift them). The gain Y^0.2 comes from a table of steps of 1/256
// of an octave of Y. Light is brought into BT.709's primaries on the way,
// by zimg's own matrix, and scaled so that HDR reference white (75%
// signal) is 1.0.
//
// zimg 3.0 evaluates the OOTF on luminance only in its exact mode, with
// scalar calls to the C library for every pixel: many times the cost of
// tables. It does not give HLG's scene light either; the table takes it
// from zimg's exact conversion of greys, whose luminance is their light,
// so that their OOTF is the plain 1.2 power, undone once per code.
#pragma once

#include "gamut_mapping.h"
#include "hdr_signal.h"
#include "layer_packing.h"
#include "power_curve.h"

#include <zimg.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tool {

// The rows HlgDisplayLight reads: zimg's RGB in the footage's primaries,
// still in HLG's signal, as floats, 1.0 being the signal's 1.0 (the
// overshoot above it that HLG footage may carry kept).
void SetHlgSignalRows(zimg_image_format& format);

class HlgDisplayLight {
  public:
    // Footage in `primaries` (zimg's, as H.273 numbers them).
    explicit HlgDisplayLight(zimg_color_primaries_e primaries);

    class Reader;

    // HLG's system gamma on its nominal 1000 cd/m² display.
    static constexpr double SYSTEM_GAMMA = 1.2;
    // Display light of HLG's nominal peak, in HDR reference white.
    static constexpr double DISPLAY_PEAK = HDR_PEAK / HDR_REFERENCE_WHITE;
    // The scene light table's codes: the signal in 16 bits, studio range,
    // whose 0 and 1.0 are codes 16·256 and 235·256.
    static constexpr float SIGNAL_BLACK_CODE = 16 << 8;
    static constexpr float SIGNAL_CODES = 219 << 8;
    static constexpr float HIGHEST_CODE = UINT16_MAX;

    // Rows of the matrix from the footage's primaries to BT.709's.
    const std::array<std::array<float, 3>, 3>& ToBt709() const { return to_bt709_; }
    // For passes that evaluate curves rather than read tables: the OOTF's
    // gain (with the scaling) by luminance, over the octaves from
    // GAIN_CURVE_LOWEST_OCTAVE. Darker luminance, 2^-29 or less of reference
    // white, is black whatever its gain.
    const PowerCurve& GainCurve() const { return gain_curve_; }
    static constexpr int GAIN_CURVE_LOWEST_OCTAVE = -29;

  private:
    // The gain table: luminance from 2^LOWEST_OCTAVE up to 2^HIGHEST_OCTAVE
    // (HLG's overshoot reaches 1.7), in steps of 1/2^STEP_BITS octave, each
    // found from the top bits of the luminance as a float: its exponent and
    // the top of its mantissa. Darker light has the gain of the lowest step.
    static constexpr int LOWEST_OCTAVE = -32;
    static constexpr int HIGHEST_OCTAVE = 2;
    static constexpr int STEP_BITS = 8;
    static constexpr int STEP_SHIFT = std::numeric_limits<float>::digits - 1 - STEP_BITS;
    static constexpr uint32_t LOWEST_STEP =
        static_cast<uint32_t>(std::numeric_limits<float>::max_exponent - 1 + LOWEST_OCTAVE)
        << STEP_BITS;
    static constexpr uint32_t GAIN_STEPS = (HIGHEST_OCTAVE - LOWEST_OCTAVE) << STEP_BITS;
    static constexpr float LOWEST_LUMINANCE = std::bit_cast<float>(LOWEST_STEP << STEP_SHIFT);
    static constexpr float HIGHEST_LUMINANCE = // the last float of the last step
        std::bit_cast<float>(((LOWEST_STEP + GAIN_STEPS) << STEP_SHIFT) - 1);

    static std::vector<float> OotfGains();

    std::vector<float> scene_; // scene light of each 16-bit code, 1.0 at the signal's 1.0
    std::vector<float> gain_;  // the OOTF's gain (and the scaling) by luminance
    std::array<std::array<float, 3>, 3> to_bt709_{}; // rows of the primaries' matrix
    PowerCurve gain_curve_;
};

// One row of the signal as linear BT.709 display light: made for each
// row, so that what every pixel uses stays at hand.
class HlgDisplayLight::Reader {
  public:
    Reader(const HlgDisplayLight& light, const PlaneRows& signal);

    // Pixel x.
    void Pixel(unsigned x, float& red, float& green, float& blue) const
    {
        const float r = SceneAt(0, x);
        const float g = SceneAt(1, x);
        const float b = SceneAt(2, x);
        const auto& m = to_bt709_;
        red = m[0][0] * r + m[0][1] * g + m[0][2] * b;
        green = m[1][0] * r + m[1][1] * g + m[1][2] * b;
        blue = m[2][0] * r + m[2][1] * g + m[2][2] * b;
        const float gain = gain_[StepOf(LuminanceOf(red, green, blue))];
        red *= gain;
        green *= gain;
        blue *= gain;
    }

#ifdef __SSE2__
    // Pixels x to x + 3.
    [[gnu::always_inline]] void Block(unsigned x, __m128& red, __m128& green, __m128& blue) const
    {
        const __m128 r = ScenesAt(0, x);
        const __m128 g = ScenesAt(1, x);
        const __m128 b = ScenesAt(2, x);
        red = Dot(to_red_, r, g, b);
        green = Dot(to_green_, r, g, b);
        blue = Dot(to_blue_, r, g, b);
        const __m128 luminance = Dot(weights_, red, green, blue);
        const __m128 within = _mm_min_ps(_mm_max_ps(luminance, _mm_set1_ps(LOWEST_LUMINANCE)),
                                         _mm_set1_ps(HIGHEST_LUMINANCE));
        const __m128i steps = _mm_sub_epi32(_mm_srli_epi32(_mm_castps_si128(within), STEP_SHIFT),
                                            _mm_set1_epi32(static_cast<int32_t>(LOWEST_STEP)));
        const auto gain_at = [this](__m128i step) {
            return gain_[static_cast<uint32_t>(_mm_cvtsi128_si32(step))];
        };
        const __m128 gain =
            _mm_setr_ps(gain_at(steps), gain_at(_mm_shuffle_epi32(steps, 1)),
                        gain_at(_mm_shuffle_epi32(steps, 2)), gain_at(_mm_shuffle_epi32(steps, 3)));
        red = _mm_mul_ps(red, gain);
        green = _mm_mul_ps(green, gain);
        blue = _mm_mul_ps(blue, gain);
    }
#endif

  private:
    static float LuminanceOf(float red, float green, float blue)
    {
        return BT709_RED_WEIGHT * red + BT709_GREEN_WEIGHT * green + BT709_BLUE_WEIGHT * blue;
    }
    // The gain table's step of `luminance`.
    static size_t StepOf(float luminance)
    {
        const float within = std::clamp(luminance, LOWEST_LUMINANCE, HIGHEST_LUMINANCE);
        return (std::bit_cast<uint32_t>(within) >> STEP_SHIFT) - LOWEST_STEP;
    }

    // The light of the signal's nearest code (a NaN's is black's).
    float SceneAt(size_t plane, unsigned x) const
    {
        float signal = 0.0f;
        std::memcpy(&signal, signal_[plane] + x * sizeof signal, sizeof signal);
        const float code =
            std::min(std::max(0.0f, signal * SIGNAL_CODES + SIGNAL_BLACK_CODE), HIGHEST_CODE);
        return scene_[static_cast<size_t>(std::lrint(code))];
    }

#ifdef __SSE2__
    __m128 ScenesAt(size_t plane, unsigned x) const
    {
        return _mm_setr_ps(SceneAt(plane, x), SceneAt(plane, x + 1), SceneAt(plane, x + 2),
                           SceneAt(plane, x + 3));
    }
    // Weights of red, green and blue, each in every lane.
    struct Weights {
        __m128 red;
        __m128 green;
        __m128 blue;
    };
    static Weights WeightsOf(const std::array<float, 3>& weights)
    {
        return {_mm_set1_ps(weights[0]), _mm_set1_ps(weights[1]), _mm_set1_ps(weights[2])};
    }
    static __m128 Dot(const Weights& w, __m128 r, __m128 g, __m128 b)
    {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(w.red, r), _mm_mul_ps(w.green, g)),
                          _mm_mul_ps(w.blue, b));
    }

    Weights to_red_; // rows of the primaries' matrix
    Weights to_green_;
    Weights to_blue_;
    Weights weights_; // of luminance
#endif
    const float* scene_;
    const float* gain_;
    const std::array<std::array<float, 3>, 3> to_bt709_;
    const PlaneRows signal_;
};

} // namespace tool
