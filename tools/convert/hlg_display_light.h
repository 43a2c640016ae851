// HLG footage's light as its nominal 1000 cd/m² display shows it, from the
// signal that zimg gives as floats, in two steps that every level takes
// alike: HLG's inverse OETF, the signal to scene light (x²/3 below the
// knee, (2^((x - c)·log2(e)/a) + b)/12 above it, the power of 2 a
// polynomial of its fraction); then BT.2100's HLG OOTF, which raises scene
// light E to display light Y^(γ-1)·E, Y being the pixel's luminance and γ
// the system gamma 1.2, so that saturated colours keep their hue (a power
// of each channel instead would shift them), with the gain Y^0.2 a
// PowerCurve. Light is brought into BT.709's primaries on the way, by
// zimg's own matrix, and scaled so that HDR reference white (75% signal)
// is 1.0.
//
// zimg 3.0 evaluates the OOTF on luminance only in its exact mode, with
// scalar calls to the C library for every pixel: many times the cost of
// the steps here.
#pragma once

#include "float_steps.h"
#include "hdr_signal.h"
#include "power_curve.h"
#include "primaries_matrix.h"

#include <zimg.h>

#include <array>
#include <numbers>

namespace tool {

class HlgDisplayLight {
  public:
    // Footage in `primaries` (zimg's, as H.273 numbers them).
    explicit HlgDisplayLight(zimg_color_primaries_e primaries);

    // HLG's system gamma on its nominal 1000 cd/m² display.
    static constexpr double SYSTEM_GAMMA = 1.2;
    // Display light of HLG's nominal peak, in HDR reference white.
    static constexpr double DISPLAY_PEAK = HDR_PEAK / HDR_REFERENCE_WHITE;

    // BT.2100's HLG constants.
    static constexpr float HLG_A = 0.17883277f;
    static constexpr float HLG_B = 0.28466892f;
    static constexpr float HLG_C = 0.55991073f;
    static constexpr float SIGNAL_KNEE = 0.5f; // where the square gives way to the exponential
    static constexpr float THIRD = 1.0f / 3;
    static constexpr float TWELFTH = 1.0f / 12;
    static constexpr float B_TWELFTHS = HLG_B / 12;
    // The exponential's power of 2: x·EXPONENT_SCALE + EXPONENT_LIFT.
    static constexpr float EXPONENT_SCALE = static_cast<float>(std::numbers::log2e / HLG_A);
    static constexpr float EXPONENT_LIFT = -HLG_C * EXPONENT_SCALE;
    // The highest power taken: HLG's signal reaches 1.1 at most (4.3), and
    // anything brighter is far past white.
    static constexpr float HIGHEST_EXPONENT = 4.5f;
    // 2^f on f in [-0.5, 0.5], lowest power first (through its values at
    // the Chebyshev points, within 5.4e-6: a tenth of a 16-bit level).
    static constexpr std::array<float, 5> EXP2_FRACTION{
        1.000000000e+00f, 6.931053400e-01f, 2.402216792e-01f, 5.600578710e-02f, 9.676037356e-03f};
    // The luminance within the gain curve's octaves: darker, 2^-29 of
    // reference white or less, is black whatever its gain.
    static constexpr int GAIN_CURVE_LOWEST_OCTAVE = -29;
    static constexpr float DARKEST_LUMINANCE = PowerCurve::OctaveStart(GAIN_CURVE_LOWEST_OCTAVE);
    static constexpr float BRIGHTEST_LUMINANCE = 7.5f;

    const PrimariesMatrix& ToBt709() const { return to_bt709_; }
    // The OOTF's gain (with the scaling) by luminance.
    const PowerCurve& GainCurve() const { return gain_curve_; }

    // The scalar reference of the two steps, which the vector levels
    // follow operation by operation. Scene light of a plane's signal.
    static float SceneLight(float signal);
    // A pixel of scene light made display light in BT.709, in place.
    void Display(float& red, float& green, float& blue) const;

  private:
    PrimariesMatrix to_bt709_;
    PowerCurve gain_curve_;
};

} // namespace tool
