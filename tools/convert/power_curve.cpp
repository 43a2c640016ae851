/*
 * Approximates scale·x^power as a polynomial in the float's mantissa times one factor for its
 * octave. The constructor fits the polynomial in double precision, rounds it to float and fills
 * the factor table; evaluation then only reads these and takes the float's bits apart. Storing and
 * looking up a factor both go through OctaveSlot, so the two must keep the same numbering.
 */
#include "power_curve.h"

#include "float_layout.h"
#include "float_steps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace tool {

namespace {

constexpr double MIDDLE = 1.5; // u is measured from the middle of the mantissa's [1, 2)
constexpr double HALF = 0.5;

// The polynomial of `degree` through `curve` at the Chebyshev points of u
// in [-0.5, 0.5] (the extremes of the Chebyshev polynomial, both ends among
// them), lowest power first: Newton's divided differences, then multiplied
// out.
std::vector<double> Interpolated(const std::function<double(double)>& curve, int degree)
{
    const int nodes = degree + 1;
    std::vector<double> u(static_cast<size_t>(nodes));
    std::vector<double> newton(static_cast<size_t>(nodes));
    for (int k = 0; k < nodes; ++k) {
        u[k] = HALF * std::cos(std::numbers::pi * k / degree);
        newton[k] = curve(u[k]);
    }
    for (int j = 1; j < nodes; ++j) {
        // Runs downwards so that newton[i - 1] still holds the previous order's difference when it
        // is read.
        for (int i = nodes - 1; i >= j; --i) {
            newton[i] = (newton[i] - newton[i - 1]) / (u[i] - u[i - j]);
        }
    }
    std::vector<double> power(static_cast<size_t>(nodes));
    power[0] = newton[degree];
    for (int i = degree - 1; i >= 0; --i) { // power = power * (x - u[i]) + newton[i]
        for (int k = degree; k > 0; --k) {
            power[k] = power[k - 1] - power[k] * u[i];
        }
        power[0] = newton[i] - power[0] * u[i];
    }
    return power;
}

} // namespace

// The clamp keeps the degree at 1 or more because Interpolated divides by it, and the coefficients
// within the array.
PowerCurve::PowerCurve(double power, double scale, int lowest, int degree)
    : degree_(std::clamp(degree, 1, MAX_DEGREE))
{
    const auto polynomial =
        Interpolated([power](double u) { return std::pow(MIDDLE + u, power); }, degree_);
    std::ranges::transform(polynomial, mantissa_power_.begin(),
                           [](double c) { return static_cast<float>(c); });
    for (int octave = lowest; octave < lowest + OCTAVES; ++octave) {
        octave_factors_[OctaveSlot(octave)] = static_cast<float>(scale * std::exp2(octave * power));
    }
}

int PowerCurve::OctaveSlot(int octave)
{
    // Any 32 consecutive octaves fill each slot once: octave 0 gives 127 & 31 = 31, octave 1 gives
    // 128 & 31 = 0. An octave outside the range wraps onto another's factor.
    return (octave + EXPONENT_BIAS) & (OCTAVES - 1);
}

float PowerCurve::operator()(float x) const
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const auto slot =
        static_cast<size_t>(OctaveSlot(static_cast<int>(bits >> MANTISSA_BITS) - EXPONENT_BIAS));
    const float u = std::bit_cast<float>((bits & uint32_t{MANTISSA_MASK}) | uint32_t{ONE_BITS}) -
                    static_cast<float>(MIDDLE);
    const auto c = [this](int k) { return mantissa_power_[static_cast<size_t>(k)]; };
    const auto pair = [this, &c, u](int k) {
        return 2 * k + 1 <= degree_ ? MultiplyAdd(c(2 * k + 1), u, c(2 * k)) : c(2 * k);
    };
    const float square = u * u;
    // Degree 5 starts from c4 + c5·u, degree 4 from c4 alone.
    int k = degree_ / 2;
    float sum = pair(k);
    while (k-- > 0) {
        sum = MultiplyAdd(sum, square, pair(k));
    }
    return sum * octave_factors_[slot];
}

} // namespace tool
