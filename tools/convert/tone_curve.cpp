#include "tone_curve.h"

namespace tool {

namespace {

// f(x) = scale (x + a) / (x + b) with f(knee) = knee, f'(knee) = 1 and
// f(peak) = 1, solved for a, b and scale.
float MobiusA(float knee, float peak)
{
    return -knee * knee * (peak - 1.0f) / (knee * knee - 2.0f * knee + peak);
}

float MobiusB(float knee, float peak)
{
    return (knee * knee - 2.0f * knee * peak + peak) / (peak - 1.0f);
}

float MobiusScale(float knee, float a, float b)
{
    return (b + knee) * (b + knee) / (b - a);
}

} // namespace

MobiusCurve::MobiusCurve(float knee, float peak)
    : knee_(knee), b_(MobiusB(knee, peak)), scale_(MobiusScale(knee, MobiusA(knee, peak), b_)),
      lift_(scale_ * (MobiusA(knee, peak) - b_))
{
}

} // namespace tool
