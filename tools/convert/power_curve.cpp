#include "power_curve.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace tool {

namespace {

constexpr int NODES = PowerCurve::DEGREE + 1;
constexpr double MIDDLE = 1.5; // u is measured from the middle of the mantissa's [1, 2)
constexpr double HALF = 0.5;
constexpr int MANTISSA_BITS = 23;
constexpr uint32_t MANTISSA = (1U << MANTISSA_BITS) - 1;
constexpr uint32_t ONE_BITS = 0x3F800000; // 1.0f
constexpr int EXPONENT_BIAS = 127;

// The polynomial through `curve` at the Chebyshev points of u in
// [-0.5, 0.5] (the extremes of the Chebyshev polynomial, both ends among
// them), lowest power first: Newton's divided differences, then multiplied
// out.
std::array<double, NODES> Interpolated(const std::function<double(double)>& curve)
{
    std::array<double, NODES> u{};
    std::array<double, NODES> newton{};
    for (int k = 0; k < NODES; ++k) {
        u[k] = HALF * std::cos(std::numbers::pi * k / (NODES - 1));
        newton[k] = curve(u[k]);
    }
    for (int j = 1; j < NODES; ++j) {
        for (int i = NODES - 1; i >= j; --i) {
            newton[i] = (newton[i] - newton[i - 1]) / (u[i] - u[i - j]);
        }
    }
    std::array<double, NODES> power{};
    power[0] = newton[NODES - 1];
    for (int i = NODES - 2; i >= 0; --i) { // power = power * (x - u[i]) + newton[i]
        for (int k = NODES - 1; k > 0; --k) {
            power[k] = power[k - 1] - power[k] * u[i];
        }
        power[0] = newton[i] - power[0] * u[i];
    }
    return power;
}

} // namespace

PowerCurve::PowerCurve(double power, double scale, int lowest)
{
    const auto polynomial = Interpolated([power](double u) { return std::pow(MIDDLE + u, power); });
    for (int k = 0; k < NODES; ++k) {
        mantissa_power_[k] = static_cast<float>(polynomial[k]);
    }
    for (int octave = lowest; octave < lowest + OCTAVES; ++octave) {
        octave_factors_[OctaveSlot(octave)] = static_cast<float>(scale * std::exp2(octave * power));
    }
}

int PowerCurve::OctaveSlot(int octave)
{
    return (octave + EXPONENT_BIAS) & (OCTAVES - 1);
}

float PowerCurve::operator()(float x) const
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const auto slot =
        static_cast<size_t>(OctaveSlot(static_cast<int>(bits >> MANTISSA_BITS) - EXPONENT_BIAS));
    const float u = std::bit_cast<float>((bits & MANTISSA) | ONE_BITS) - static_cast<float>(MIDDLE);
    float sum = mantissa_power_[DEGREE];
    for (int k = DEGREE - 1; k >= 0; --k) {
        sum = sum * u + mantissa_power_[static_cast<size_t>(k)];
    }
    return sum * octave_factors_[slot];
}

} // namespace tool
