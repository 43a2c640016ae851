// PQ footage's light, from the signal that zimg gives as floats, in one
// step that every level takes alike: SMPTE ST 2084's EOTF, the signal E to
// absolute light 10000·((E^(1/m2) - c1) / (c2 - c3·E^(1/m2)))^(1/m1) cd/m²,
// its powers PowerCurves (the one of 1/m1, 6.28, as the sixth power, by
// multiplication, times a PowerCurve of the rest), scaled so that HDR
// reference white (203 cd/m²) is 1.0; then zimg's matrix into BT.709's
// primaries.
#pragma once

#include "float_steps.h"
#include "hdr_signal.h"
#include "power_curve.h"
#include "primaries_matrix.h"

#include <zimg.h>

namespace tool {

class PqDisplayLight {
  public:
    // Footage in `primaries` (zimg's, as H.273 numbers them).
    explicit PqDisplayLight(zimg_color_primaries_e primaries);

    // SMPTE ST 2084's constants.
    static constexpr float M1 = 2610.0f / 16384;
    static constexpr float M2 = 2523.0f / 4096 * 128;
    static constexpr float C1 = 3424.0f / 4096;
    static constexpr float C2 = 2413.0f / 4096 * 32;
    static constexpr float C3 = 2392.0f / 4096 * 32;
    // The light of the signal's 1.0, in HDR reference white.
    static constexpr double PEAK = 10000.0 / HDR_REFERENCE_WHITE;
    // The powers' lowest octave: a darker signal, or ratio, is black.
    static constexpr int LOWEST_OCTAVE = -31;
    static constexpr float DARKEST = PowerCurve::OctaveStart(LOWEST_OCTAVE);
    // 1/m1 as the sixth power times the power of the rest.
    static constexpr int WHOLE_POWER = 6;

    const PrimariesMatrix& ToBt709() const { return to_bt709_; }
    // E^(1/m2), of the signal within [DARKEST, 1].
    const PowerCurve& Root() const { return root_; }
    // PEAK·x^(1/m1 - 6), of the ratio within [DARKEST, 1].
    const PowerCurve& RestPower() const { return rest_; }

    // The scalar reference, which the vector levels follow operation by
    // operation: the light of a plane's signal, and a pixel of it into
    // BT.709, in place.
    float Light(float signal) const;
    void ToBt709(float& red, float& green, float& blue) const;

  private:
    PrimariesMatrix to_bt709_;
    PowerCurve root_;
    PowerCurve rest_;
};

} // namespace tool
