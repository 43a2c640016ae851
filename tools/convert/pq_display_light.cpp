/*
 * Turns PQ signal into linear light in BT.709 primaries. The constructor fills the table and
 * fetches the matrix; Display then looks up each channel and only afterwards mixes the three, as
 * the matrix holds for linear light alone. Its results are not clipped.
 */
#include "pq_display_light.h"

#include "float_steps.h"

#include <algorithm>
#include <cmath>

namespace tool {

namespace {

// SMPTE ST 2084's constants.
constexpr double M1 = 2610.0 / 16384;
constexpr double M2 = 2523.0 / 4096 * 128;
constexpr double C1 = 3424.0 / 4096;
constexpr double C2 = 2413.0 / 4096 * 32;
constexpr double C3 = 2392.0 / 4096 * 32;
constexpr double PQ_PEAK = 10000.0; // cd/m², the signal's 1.0

// The light of the signal, 1.0 being HDR reference white.
double Eotf(double signal)
{
    const double root = std::pow(signal, 1.0 / M2);
    // Near black root falls below C1, and a negative base under the fractional power would give
    // NaN. At signal 1.0 both differences are 0.1640625, so the ratio is 1 and the light is the
    // peak.
    const double ratio = std::max(root - C1, 0.0) / (C2 - C3 * root);
    return std::pow(ratio, 1.0 / M1) * PQ_PEAK / HDR_REFERENCE_WHITE;
}

std::vector<float> LightOfSteps()
{
    std::vector<float> table(PqDisplayLight::STEPS + 2);
    for (int32_t step = 0; step <= PqDisplayLight::STEPS; ++step) {
        table[static_cast<size_t>(step)] =
            static_cast<float>(Eotf(static_cast<double>(step) / PqDisplayLight::STEPS));
    }
    table.back() = table[PqDisplayLight::STEPS];
    return table;
}

} // namespace

PqDisplayLight::PqDisplayLight(zimg_color_primaries_e primaries)
    : to_bt709_(MatrixToBt709(primaries)), table_(LightOfSteps())
{
}

float PqDisplayLight::Light(float signal) const
{
    // Clipping before the integer conversion keeps step + 1 inside the table. Signal 0.5 gives
    // 32767.5: halfway between entries 32767 and 32768.
    const float at = Least(Most(signal, 0.0f), 1.0f) * static_cast<float>(STEPS);
    const auto step = static_cast<int32_t>(at);
    const float below = table_[static_cast<size_t>(step)];
    const float above = table_[static_cast<size_t>(step) + 1];
    return MultiplyAdd(at - static_cast<float>(step), above - below, below);
}

void PqDisplayLight::Display(float& red, float& green, float& blue) const
{
    red = Light(red);
    green = Light(green);
    blue = Light(blue);
    Transform(to_bt709_, red, green, blue);
}

} // namespace tool
