#include "tone_curve.h"

namespace tool {

// f(x) = scale (x + a) / (x + b) with f(knee) = knee, f'(knee) = 1 and
// f(peak) = 1, solved for a, b and scale.
MobiusCurve::MobiusCurve(float knee, float peak)
    : knee_(knee), a_(-knee * knee * (peak - 1.0f) / (knee * knee - 2.0f * knee + peak)),
      b_((knee * knee - 2.0f * knee * peak + peak) / (peak - 1.0f)),
      scale_((b_ + knee) * (b_ + knee) / (b_ - a_))
{
}

} // namespace tool
