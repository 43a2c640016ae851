// The tone curve that brings HDR highlights into SDR: the Möbius curve of
// mpv and of FFmpeg's tonemap filter (tonemap=mobius). It is the identity up
// to a knee, so that what the picture holds at or below HDR reference white
// keeps its SDR value, and above it a Möbius transformation (x + a) / (x + b),
// scaled, which meets the identity with the same slope at the knee and
// reaches 1 at the footage's peak: highlights roll off smoothly to white
// instead of clipping.
#pragma once

namespace tool {

class MobiusCurve {
  public:
    // `knee` and `peak` in linear light, 1.0 being HDR reference white,
    // which becomes SDR white; knee < 1 < peak.
    MobiusCurve(float knee, float peak);

    float operator()(float value) const
    {
        return value <= knee_ ? value : scale_ * (value + a_) / (value + b_);
    }
    float knee() const { return knee_; }

  private:
    float knee_;
    float a_;
    float b_;
    float scale_;
};

} // namespace tool
