// HLG footage's light as its nominal 1000 cd/m² display shows it, from the
// 16-bit signal that zimg gives: HLG's inverse OETF (the signal to scene
// light) from a table of each code's light, then BT.2100's HLG OOTF, which
// raises scene light E to display light Y^(γ-1)·E, Y being the pixel's
// luminance and γ the system gamma 1.2, so that saturated colours keep
// their hue (a power of each channel instead would shift them). The gain
// Y^0.2 comes from a table of steps of 1/256 of an octave of Y. Light is
// brought into BT.709's primaries on the way, by zimg's own matrix, and
// scaled so that HDR reference white (75% signal) is 1.0.
//
// zimg 3.0 evaluates the OOTF on luminance only in its exact mode, with
// scalar calls to the C library for every pixel: many times the cost of
// tables. It does not give HLG's scene light either; the table takes it
// from zimg's exact conversion of greys, whose luminance is their light,
// so that their OOTF is the plain 1.2 power, undone once per code.
#pragma once

#include "layer_packing.h"

#include <zimg.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tool {

// The rows HlgDisplayLight reads: zimg's RGB in the footage's primaries,
// still in HLG's signal, 16 bits, studio range (which keeps the signal's
// overshoot above 1.0 that HLG footage may carry).
void SetHlgSignalRows(zimg_image_format& format);

class HlgDisplayLight {
  public:
    // Footage in `primaries` (zimg's, as H.273 numbers them).
    explicit HlgDisplayLight(zimg_color_primaries_e primaries);

    // Pixel x of rows of the 16-bit signal, as linear BT.709 display light.
    void Pixel(const PlaneRows& signal, unsigned x, float& red, float& green, float& blue) const;

#ifdef __SSE2__
    // Pixels x to x + 3.
    void Block(const PlaneRows& signal, unsigned x, __m128& red, __m128& green, __m128& blue) const;
#endif

  private:
    float SceneAt(const uint8_t* plane, unsigned x) const
    {
        uint16_t code = 0;
        std::memcpy(&code, plane + x * sizeof code, sizeof code);
        return scene_[code];
    }
    float GainOf(float luminance) const;

    std::vector<float> scene_; // scene light of each 16-bit code, 1.0 at the signal's 1.0
    std::vector<float> gain_;  // the OOTF's gain (and the scaling) by luminance
    std::array<std::array<float, 3>, 3> to_bt709_{}; // rows of the primaries' matrix
};

} // namespace tool
