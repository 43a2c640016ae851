// PowerCurve (power_curve.h) for a block of lanes, written once for every
// vector level: each operation the one the scalar reference takes, in the
// same order. A level's source includes this after its target pragma.
#pragma once

#include "power_curve.h"

#include <cstddef>

namespace tool::x86 {

// PowerCurve for a block: the octave's factor picked by the float's
// exponent field from TABLE (the lanes' Table of all 32 slots, or their
// TopTable of slots 24 to 31 alone, for a curve whose lanes never leave
// the octaves there: a quicker pick), the mantissa's power by Estrin's
// scheme, as PowerCurve evaluates it.
template <class LANES, int DEGREE, class TABLE = typename LANES::Table> class PowerLanes {
  public:
    using Floats = typename LANES::Floats;

    [[gnu::always_inline]] explicit PowerLanes(const PowerCurve& curve)
        : factors_(curve.octave_factors()), power_(curve.mantissa_power())
    {
    }

    // The power of each lane, within the curve's octaves.
    [[gnu::always_inline]] Floats operator()(Floats x) const
    {
        const Floats u = LANES::Sub(LANES::Mantissa(x), LANES::Set(MIDDLE));
        const Floats square = LANES::Mul(u, u);
        int k = DEGREE / 2;
        Floats sum = Pair(k, u);
        while (k-- > 0) {
            sum = LANES::MulAdd(sum, square, Pair(k, u));
        }
        return LANES::Mul(sum, factors_.Pick(LANES::ExponentField(x)));
    }

  private:
    // c[2k] + c[2k+1]·u, or c[2k] alone past the degree.
    [[gnu::always_inline]] Floats Pair(int k, Floats u) const
    {
        const auto c = [this](int i) { return LANES::Set(power_[static_cast<size_t>(i)]); };
        return 2 * k + 1 <= DEGREE ? LANES::MulAdd(c(2 * k + 1), u, c(2 * k)) : c(2 * k);
    }

    static constexpr float MIDDLE = 1.5f; // of the mantissa's [1, 2)
    TABLE factors_;
    const PowerCurve::Polynomial& power_;
};

} // namespace tool::x86
