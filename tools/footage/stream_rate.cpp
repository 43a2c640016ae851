#include "stream_rate.h"

#include <cmath>

namespace tool {

namespace {

// Rates this close are the same: a film of two hours drifts by less than a
// frame between them.
constexpr double SAME_RATE = 1e-5;

FrameRate Playable(FrameRate rate, std::optional<FrameRate> base)
{
    if (rate.denominator <= MOST_TIME_STEP) {
        return rate;
    }
    if (const auto standard = NearestStandardRate(rate, SAME_RATE)) {
        return *standard;
    }
    if (base && base->denominator <= MOST_TIME_STEP && RateDistance(*base, rate) <= SAME_RATE) {
        return *base;
    }
    const auto steps = static_cast<int64_t>(std::llround(rate.PerSecond() * MOST_TIME_STEP));
    return MakeFrameRate(steps, MOST_TIME_STEP).value_or(rate);
}

} // namespace

std::optional<FrameRate> StreamRate(AVRational average, AVRational base)
{
    const std::optional<FrameRate> base_rate = MakeFrameRate(base.num, base.den);
    if (const auto rate = MakeFrameRate(average.num, average.den)) {
        return Playable(*rate, base_rate);
    }
    return base_rate ? std::optional(Playable(*base_rate, std::nullopt)) : std::nullopt;
}

} // namespace tool
