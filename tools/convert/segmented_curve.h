// A curve on positive floats as 32 pieces, one an octave, each a polynomial
// of degree 4 made once from the curve's exact values (at Chebyshev points
// of the piece, its ends among them): the form in which a pass with 512-bit
// vectors evaluates a power, each coefficient of a lane's piece picked from
// two registers by one permute. Every octave of a power is alike, so that it
// is as exact from light near black to white.
#pragma once

#include <array>
#include <functional>

namespace tool {

class SegmentedCurve {
  public:
    static constexpr int PIECES = 32;
    static constexpr int DEGREE = 4;
    // Each coefficient, lowest power first, of every piece.
    using Coefficients = std::array<std::array<float, PIECES>, DEGREE + 1>;

    // Piece i covers [2^(lowest + i), 2^(lowest + i + 1)), as a polynomial of
    // u = m - 1.5, m being the float's mantissa in [1, 2). It is stored at
    // the low 5 bits of the octave's exponent field (OctaveSlot), so that
    // the field picks it as it is.
    static SegmentedCurve ByOctaves(int lowest, const std::function<double(double)>& curve);

    static int OctaveSlot(int octave);

    // 2^octave: where the piece of that octave starts.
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

    const Coefficients& coefficients() const { return coefficients_; }

    // The curve's value at x, as the pieces give it: x within them.
    float operator()(float x) const;

  private:
    SegmentedCurve() = default;

    alignas(64) Coefficients coefficients_{};
};

} // namespace tool
