// SMPTE ST 2084's inverse EOTF, written from the standard, for tests that
// make PQ footage or signals: the signal (0 to 1) of light in cd/m².
#pragma once

#include <cmath>

namespace fixtures {

inline constexpr double PQ_PEAK_NITS = 10000.0; // the signal's 1.0

inline double PqSignalOf(double nits)
{
    const double m1 = 2610.0 / 16384;
    const double m2 = 2523.0 / 4096 * 128;
    const double c1 = 3424.0 / 4096;
    const double c2 = 2413.0 / 4096 * 32;
    const double c3 = 2392.0 / 4096 * 32;
    const double y = std::pow(nits / PQ_PEAK_NITS, m1);
    return std::pow((c1 + c2 * y) / (1 + c3 * y), m2);
}

} // namespace fixtures
