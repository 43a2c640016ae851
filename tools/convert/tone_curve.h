// The tone curve that brings HDR highlights into SDR: the Möbius curve of
// mpv and of FFmpeg's tonemap filter (tonemap=mobius). It is the identity up
// to a knee, so that what the picture holds at or below HDR reference white
// keeps its SDR value, and above it a Möbius transformation (x + a) / (x + b),
// scaled, which meets the identity with the same slope at the knee and
// reaches 1 at the peak: highlights roll off smoothly to white instead of
// clipping. Light past the peak is white.
#pragma once

namespace tool {

class MobiusCurve {
  public:
    // `knee` and `peak` in linear light, 1.0 being HDR reference white,
    // which becomes SDR white; knee < 1 < peak.
    MobiusCurve(float knee, float peak);

    // Past the knee the curve is evaluated as lift / (x + b) + scale:
    // scale (x + a) / (x + b) with the division taken out of the sum. A
    // NaN stays one.
    float operator()(float value) const
    {
        return value <= knee_ ? value : lift_ / (value + b_) + scale_;
    }
    float knee() const { return knee_; }
    float scale() const { return scale_; }
    float lift() const { return lift_; }
    float b() const { return b_; }

  private:
    float knee_;
    float b_;
    float scale_;
    float lift_;
};

} // namespace tool
