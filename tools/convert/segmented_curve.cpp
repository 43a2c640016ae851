#include "segmented_curve.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tool {

namespace {

constexpr int NODES = SegmentedCurve::DEGREE + 1;
constexpr double MIDDLE = 0.5; // u is measured from the middle of the mantissa's [1, 2)
constexpr int MANTISSA_BITS = 23;
constexpr uint32_t MANTISSA = (1U << MANTISSA_BITS) - 1;
constexpr uint32_t ONE_BITS = 0x3F800000; // 1.0f
constexpr int EXPONENT_BIAS = 127;

// The polynomial through `curve` at the Chebyshev points of u in
// [-0.5, 0.5] (the extremes of the Chebyshev polynomial, both ends among
// them, so that the pieces meet and white is exact), lowest power first:
// Newton's divided differences, then multiplied out.
std::array<double, NODES> Interpolated(const std::function<double(double)>& curve)
{
    std::array<double, NODES> u{};
    std::array<double, NODES> newton{};
    for (int k = 0; k < NODES; ++k) {
        u[k] = MIDDLE * std::cos(std::numbers::pi * k / (NODES - 1));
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

int SegmentedCurve::OctaveSlot(int octave)
{
    return (octave + EXPONENT_BIAS) & (PIECES - 1);
}

SegmentedCurve SegmentedCurve::ByOctaves(int lowest, const std::function<double(double)>& curve)
{
    SegmentedCurve made;
    for (int piece = 0; piece < PIECES; ++piece) {
        const double octave = std::ldexp(1.0, lowest + piece);
        const auto power = Interpolated([&](double u) { return curve((u + 1 + MIDDLE) * octave); });
        for (int k = 0; k < NODES; ++k) {
            made.coefficients_[k][OctaveSlot(lowest + piece)] = static_cast<float>(power[k]);
        }
    }
    return made;
}

float SegmentedCurve::operator()(float x) const
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const auto piece =
        static_cast<size_t>(OctaveSlot(static_cast<int>(bits >> MANTISSA_BITS) - EXPONENT_BIAS));
    const float u =
        std::bit_cast<float>((bits & MANTISSA) | ONE_BITS) - 1.0f - static_cast<float>(MIDDLE);
    float sum = coefficients_[DEGREE][piece];
    for (int k = DEGREE - 1; k >= 0; --k) {
        sum = sum * u + coefficients_[static_cast<size_t>(k)][piece];
    }
    return sum;
}

} // namespace tool
