/*
 * Decodes sRGB signal to linear light, with a straight line near black and a prebuilt PowerCurve
 * above the knee.
 */
#include "srgb_decoding.h"

#include "float_layout.h"
#include "float_steps.h"

#include <cmath>

namespace tool {

namespace {

constexpr double SRGB_GAMMA = 2.4;
constexpr double SRGB_SCALE = 1.055;
constexpr int LOWEST_OCTAVE = -7; // the first of the top slots (PowerCurve::TOP_SLOT)
static_assert((LOWEST_OCTAVE + EXPONENT_BIAS) % PowerCurve::OCTAVES == PowerCurve::TOP_SLOT);

} // namespace

PowerCurve SrgbDecodingCurve()
{
    // Dividing by 1.055 before the power equals multiplying by 1.055^-2.4 after it, so the octave
    // factors absorb the division.
    return {SRGB_GAMMA, std::pow(SRGB_SCALE, -SRGB_GAMMA), LOWEST_OCTAVE, PowerCurve::MAX_DEGREE};
}

float SrgbDecoded(const PowerCurve& curve, float signal)
{
    const float clipped = Least(Most(signal, 0.0f), 1.0f);
    if (clipped <= SRGB_KNEE) {
        return clipped * SRGB_LINEAR_SLOPE;
    }
    return curve(clipped + SRGB_OFFSET);
}

} // namespace tool
