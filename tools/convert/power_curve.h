// A power of positive floats, scale·x^p, in a form that vectors evaluate
// lane by lane with no table to gather from. With x = 2^e·m, m in [1, 2), the power is
// scale·2^(e·p) · m^p: m^p is one polynomial of degree 3 or 5 for every octave
// (made once through its exact values at Chebyshev points of [1, 2), both
// ends among them, so that octaves meet and 1.0 is exact), and scale·2^(e·p)
// one of 32 factors, an octave each, which the lanes pick from registers
// by permutes indexed by the float's exponent field. Every
// octave is as exact, from light near black to white: of degree 5, within
// 2.5e-6 of the power (0.08 of a 16-bit level); of degree 3, within 1.4e-4
// (0.04 of an 8-bit level), for two multiply-adds less a value.
#pragma once

#include <array>

namespace tool {

class PowerCurve {
  public:
    static constexpr int OCTAVES = 32;
    // The first of the top 8 slots, which the vector levels pick from
    // quicker (x86/power_lanes.h): octaves -7 to 0 are there.
    static constexpr int TOP_SLOT = 24;
    static constexpr int MAX_DEGREE = 5;
    // m^p as a polynomial of u = m - 1.5, lowest power first; the powers
    // past the curve's degree 0.
    using Polynomial = std::array<float, MAX_DEGREE + 1>;
    // scale·2^(e·p) of each octave e, at its OctaveSlot.
    using Factors = std::array<float, OCTAVES>;

    // scale·x^power for x from 2^lowest up to 2^(lowest + OCTAVES), the
    // mantissa's power of `degree`, at most MAX_DEGREE.
    PowerCurve(double power, double scale, int lowest, int degree = MAX_DEGREE);

    // Where the factor of an octave is: the low 5 bits of its exponent
    // field, so that the field picks it as it is.
    static int OctaveSlot(int octave);

    // 2^octave: where that octave starts.
    static constexpr float OctaveStart(int octave)
    {
        float start = 1.0f;
        for (; octave < 0; ++octave) {
            start /= 2;
        }
        for (; octave > 0; --octave) {
            start *= 2;
        }
        return start;
    }

    const Polynomial& mantissa_power() const { return mantissa_power_; }
    const Factors& octave_factors() const { return octave_factors_; }

    // The power at x, as the polynomial and factors give it: the
    // polynomial by Estrin's scheme, pairs of terms c[2k] + c[2k+1]·u, then
    // Horner's rule in u² over the pairs, highest first, so that fewer
    // steps wait on each other: x within the octaves. The scalar
    // passes' reference, which the vector levels follow step by step.
    float operator()(float x) const;

  private:
    int degree_;
    Polynomial mantissa_power_{};
    alignas(64) Factors octave_factors_{};
};

} // namespace tool
