#include "pq_display_light.h"

namespace tool {

PqDisplayLight::PqDisplayLight(zimg_color_primaries_e primaries)
    : to_bt709_(MatrixToBt709(primaries)), root_(1.0 / M2, 1.0, LOWEST_OCTAVE),
      rest_(1.0 / M1 - WHOLE_POWER, PEAK, LOWEST_OCTAVE)
{
}

float PqDisplayLight::Light(float signal) const
{
    const float root = root_(Least(Most(signal, DARKEST), 1.0f)); // a NaN as black
    const float lifted = Most(root - C1, 0.0f);
    const float ratio = Least(Most(lifted / (C2 - C3 * root), DARKEST), 1.0f);
    const float cube = ratio * ratio * ratio;
    return cube * cube * rest_(ratio);
}

void PqDisplayLight::ToBt709(float& red, float& green, float& blue) const
{
    const float r = red;
    const float g = green;
    const float b = blue;
    const auto& m = to_bt709_;
    red = MultiplyAdd(m[0][0], r, MultiplyAdd(m[0][1], g, m[0][2] * b));
    green = MultiplyAdd(m[1][0], r, MultiplyAdd(m[1][1], g, m[1][2] * b));
    blue = MultiplyAdd(m[2][0], r, MultiplyAdd(m[2][1], g, m[2][2] * b));
}

} // namespace tool
