// PQ footage's light, from the signal that zimg gives as floats, in one
// step that every level takes alike: SMPTE ST 2084's EOTF, the signal E to
// absolute light 10000·((E^(1/m2) - c1) / (c2 - c3·E^(1/m2)))^(1/m1) cd/m²,
// scaled so that HDR reference white (203 cd/m²) is 1.0, from a table of
// its values at 65536 steps of the signal, evaluated once in double
// precision, between which it is interpolated linearly (within 3e-6 of the
// curve past black: a tenth of a 16-bit level); then zimg's matrix into
// BT.709's primaries.
#pragma once

#include "hdr_signal.h"
#include "primaries_matrix.h"

#include <zimg.h>

#include <cstdint>
#include <vector>

namespace tool {

class PqDisplayLight {
  public:
    // Footage in `primaries` (zimg's, as H.273 numbers them).
    explicit PqDisplayLight(zimg_color_primaries_e primaries);

    // The table's steps: signal x is at step x·STEPS, between entries
    // floor(x·STEPS) and the next (the last entry repeats the one before,
    // for the signal's 1.0).
    static constexpr int32_t STEPS = 65535;

    const PrimariesMatrix& ToBt709() const { return to_bt709_; }
    // The light of each step, STEPS + 2 entries.
    const float* Table() const { return table_.data(); }

    // The scalar reference, which the vector levels follow operation by
    // operation: the light of a plane's signal (outside 0..1 clipped, a NaN
    // black), and a pixel of the signal made light in BT.709, in place.
    float Light(float signal) const;
    void Display(float& red, float& green, float& blue) const;

  private:
    PrimariesMatrix to_bt709_;
    std::vector<float> table_;
};

} // namespace tool
