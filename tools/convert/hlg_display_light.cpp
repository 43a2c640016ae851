/*
 * Turns HLG's signal into BT.709 display light in units of reference white. SceneLight takes one
 * channel at a time; Display then needs a pixel's three results together, since a single gain,
 * found from their luminance, multiplies them all. The constructor prepares the matrix and gain
 * curve, which Display only reads.
 */
#include "hlg_display_light.h"

#include "float_layout.h"
#include "gamut_mapping.h"
#include "primaries_matrix.h"
#include "tool_error.h"
#include "zimg_support.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tool {

namespace {

constexpr size_t PLANES = 3;

// 2^x for x from -4.5 to HIGHEST_EXPONENT: the fraction's polynomial by
// Horner's rule, times 2 to the nearest whole number (ties to even, as the
// processor rounds).
float Exp2(float x)
{
    using Light = HlgDisplayLight;
    const float whole = std::nearbyint(x);
    const float fraction = x - whole;
    float sum = Light::EXP2_FRACTION.back();
    for (size_t k = Light::EXP2_FRACTION.size() - 1; k-- > 0;) {
        sum = MultiplyAdd(sum, fraction, Light::EXP2_FRACTION[k]);
    }
    // The whole power goes straight into a float's exponent field: 4 becomes 131, the bits of
    // 16.0.
    const auto power = static_cast<uint32_t>(static_cast<int32_t>(whole) + EXPONENT_BIAS)
                       << MANTISSA_BITS;
    return sum * std::bit_cast<float>(power);
}

} // namespace

HlgDisplayLight::HlgDisplayLight(zimg_color_primaries_e primaries)
    : to_bt709_(MatrixToBt709(primaries)),
      gain_curve_(SYSTEM_GAMMA - 1.0, DISPLAY_PEAK, GAIN_CURVE_LOWEST_OCTAVE)
{
}

float HlgDisplayLight::SceneLight(float signal)
{
    const float x = Most(signal, 0.0f); // a NaN is black
    if (x <= SIGNAL_KNEE) {
        return x * x * THIRD;
    }
    // Signal 1.0 gives about 3.55, whose power of 2, 11.72, comes out as scene light 1.0.
    const float exponent = Least(MultiplyAdd(x, EXPONENT_SCALE, EXPONENT_LIFT), HIGHEST_EXPONENT);
    return MultiplyAdd(Exp2(exponent), TWELFTH, B_TWELFTHS);
}

void HlgDisplayLight::Display(float& red, float& green, float& blue) const
{
    Transform(to_bt709_, red, green, blue);
    const float luminance =
        WeightedSum({BT709_RED_WEIGHT, BT709_GREEN_WEIGHT, BT709_BLUE_WEIGHT}, red, green, blue);
    // A negative or NaN luminance takes DARKEST_LUMINANCE's gain, so the curve stays within its
    // octaves.
    const float gain = gain_curve_(Least(Most(luminance, DARKEST_LUMINANCE), BRIGHTEST_LUMINANCE));
    red *= gain;
    green *= gain;
    blue *= gain;
}

} // namespace tool
