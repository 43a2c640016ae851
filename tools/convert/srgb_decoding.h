// The sRGB curve's decoding (that of the application's linearized working
// space) of a signal in 0..1 into linear light, as --linear takes SDR
// footage converted by zimg: signal / 12.92 up to SRGB_KNEE, past it
// ((signal + 0.055) / 1.055)^2.4, a PowerCurve of degree 5 (within 3e-6 of
// the power, a tenth of a 16-bit level). Its argument, signal + 0.055, lies
// from 0.095 to 1.055, in octaves -4 to 0, among the top slots of the
// curve's factors, which the vector levels pick from quicker. The scalar
// reference is SrgbDecoded; the vector levels take the same steps
// (x86/packing_blocks.h).
#pragma once

#include "power_curve.h"

namespace tool {

inline constexpr float SRGB_KNEE = 0.04045f;
inline constexpr float SRGB_LINEAR_SLOPE = static_cast<float>(1.0 / 12.92);
inline constexpr float SRGB_OFFSET = 0.055f;

// ((x) / 1.055)^2.4 of x = signal + SRGB_OFFSET.
PowerCurve SrgbDecodingCurve();

// The linear light of `signal`, clipped to 0..1 first (a NaN to 0, as the
// processor's max gives it).
float SrgbDecoded(const PowerCurve& curve, float signal);

} // namespace tool
