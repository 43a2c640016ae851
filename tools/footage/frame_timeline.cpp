#include "frame_timeline.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tool {

namespace {

// A film is shown at a constant rate when each frame starts within this
// part of a frame of where the rate of its frames over its time puts it:
// timestamps jitter by their rounding to ticks, and phones' by their clock.
constexpr double CONSTANT_RATE_TOLERANCE = 0.25;
// The film's nominal frame duration is that of its fastest stretches: the
// duration that this share of its frames are shorter than or as long as
// (the shortest few being strays, not a stretch)...
constexpr double FASTEST_SHARE = 0.1;
// ...and the mean of the durations within this part of it.
constexpr double NOMINAL_DURATION_TOLERANCE = 0.25;
// Timestamps that make a film longer than this are damage rather than a
// film's time: such footage is played frame after frame, as footage of a
// constant rate, so that it cannot make a render of years of frames.
constexpr int64_t MAX_SECONDS = int64_t{100} * 3600;
// A nominal rate this close to a standard rate is that rate.
constexpr double STANDARD_RATE_TOLERANCE = 0.005;

// a x b, or none where it does not fit in 64 bits.
std::optional<int64_t> Product(int64_t a, int64_t b)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        return std::nullopt;
    }
    return product;
}

// Whether every frame starts within the tolerance of frame i x (end / (n - 1)).
bool ShownAtConstantRate(const std::vector<int64_t>& ticks)
{
    const auto intervals = static_cast<double>(ticks.size() - 1);
    const auto span = static_cast<double>(ticks.back());
    for (size_t i = 0; i < ticks.size(); ++i) {
        const double expected = static_cast<double>(i) * span / intervals;
        if (std::abs(static_cast<double>(ticks[i]) - expected) * intervals / span >
            CONSTANT_RATE_TOLERANCE) {
            return false;
        }
    }
    return true;
}

// The duration that `share` of the frames (but the last, whose duration is
// unknown) are shorter than or as long as.
int64_t DurationOfShare(const std::vector<int64_t>& ticks, double share)
{
    std::vector<int64_t> durations(ticks.size() - 1);
    for (size_t i = 0; i + 1 < ticks.size(); ++i) {
        durations[i] = ticks[i + 1] - ticks[i];
    }
    const auto at = durations.begin() +
                    static_cast<ptrdiff_t>(static_cast<double>(durations.size() - 1) * share);
    std::ranges::nth_element(durations, at);
    return *at;
}

// The standard rate nearest `rate`, if one is near enough. A whole rate
// (30) is taken over its NTSC twin (29.97) wherever it lies within the
// measure's `uncertainty`, the part of it that the rounding of timestamps
// to their ticks leaves unknown: films of variable rate come from phones
// and screen recorders, which record at whole rates.
FrameRate Standardized(FrameRate rate, double uncertainty)
{
    for (const FrameRate& standard : StandardRates()) {
        if (standard.denominator == 1 && RateDistance(rate, standard) <= uncertainty) {
            return standard;
        }
    }
    return NearestStandardRate(rate, STANDARD_RATE_TOLERANCE).value_or(rate);
}

// The rate of the film's fastest stretches: their frames over their time.
std::optional<FrameRate> NominalRate(const std::vector<int64_t>& ticks, AVRational time_base)
{
    const auto fastest = static_cast<double>(DurationOfShare(ticks, FASTEST_SHARE));
    int64_t frames = 0;
    int64_t total = 0;
    int64_t stretches = 0; // each one's time is known to a tick, its two ends rounded
    bool in_stretch = false;
    for (size_t i = 0; i + 1 < ticks.size(); ++i) {
        const int64_t duration = ticks[i + 1] - ticks[i];
        const bool fast = std::abs(static_cast<double>(duration) - fastest) <=
                          fastest * NOMINAL_DURATION_TOLERANCE;
        stretches += fast && !in_stretch ? 1 : 0;
        in_stretch = fast;
        if (fast) {
            ++frames;
            total += duration;
        }
    }
    const std::optional<int64_t> numerator = Product(frames, time_base.den);
    const std::optional<int64_t> denominator = Product(total, time_base.num);
    if (!numerator || !denominator) {
        return std::nullopt;
    }
    const std::optional<FrameRate> rate = MakeFrameRate(*numerator, *denominator);
    if (!rate) {
        return std::nullopt;
    }
    return Standardized(*rate, static_cast<double>(stretches) / static_cast<double>(total));
}

} // namespace

std::optional<FrameTimeline> FrameTimeline::OfVariableRate(const PacketIndex& index,
                                                           AVRational time_base)
{
    const int64_t frames = index.frames();
    if (!index.timestamped() || frames < 2 || time_base.num <= 0 || time_base.den <= 0) {
        return std::nullopt;
    }
    const int64_t first = index.TimestampOf(0);
    const int64_t last = index.TimestampOf(frames - 1);
    int64_t span = 0;
    if (__builtin_sub_overflow(last, first, &span)) {
        return std::nullopt; // timestamps no film has
    }
    FrameTimeline timeline;
    timeline.time_base_ = time_base;
    timeline.ticks_.reserve(static_cast<size_t>(frames));
    for (int64_t frame = 0; frame < frames; ++frame) {
        timeline.ticks_.push_back(index.TimestampOf(frame) - first);
    }
    if (ShownAtConstantRate(timeline.ticks_)) {
        return std::nullopt;
    }
    const std::optional<FrameRate> nominal = NominalRate(timeline.ticks_, time_base);
    if (!nominal) {
        return std::nullopt;
    }
    // The last frame lasts a nominal frame's time.
    const int64_t last_duration = std::max<int64_t>(
        av_rescale_rnd(nominal->denominator, time_base.den,
                       int64_t{nominal->numerator} * time_base.num, AV_ROUND_NEAR_INF),
        1);
    if (__builtin_add_overflow(span, last_duration, &timeline.end_) ||
        av_rescale(timeline.end_, time_base.num, time_base.den) > MAX_SECONDS) {
        return std::nullopt;
    }
    const std::optional<int64_t> average_numerator = Product(frames, time_base.den);
    const std::optional<int64_t> average_denominator = Product(timeline.end_, time_base.num);
    if (!average_numerator || !average_denominator) {
        return std::nullopt;
    }
    const std::optional<FrameRate> average =
        MakeFrameRate(*average_numerator, *average_denominator);
    if (!average) {
        return std::nullopt;
    }
    timeline.nominal_ = *nominal;
    timeline.average_ = *average;
    return timeline;
}

int64_t FrameTimeline::TicksTo(int64_t frame, FrameRate rate) const
{
    return av_rescale_rnd(frame, int64_t{rate.denominator} * time_base_.den,
                          int64_t{rate.numerator} * time_base_.num, AV_ROUND_NEAR_INF);
}

int64_t FrameTimeline::FramesAt(FrameRate rate) const
{
    // The frames n whose time in ticks, rounded as TicksTo rounds it,
    // comes before the end: n / f + 1/2 < end at f frames a tick, and so
    // n < (2 x end - 1) x f / 2, of which there are
    // ceil(ceil((2 x end - 1) x f) / 2).
    const int64_t halves = av_rescale_rnd(2 * end_ - 1, int64_t{rate.numerator} * time_base_.num,
                                          int64_t{rate.denominator} * time_base_.den, AV_ROUND_UP);
    return (halves + 1) / 2;
}

int64_t FrameTimeline::FrameShownAt(int64_t frame, FrameRate rate) const
{
    const int64_t ticks = TicksTo(frame, rate);
    const auto after = std::ranges::upper_bound(ticks_, ticks);
    return std::max<int64_t>(after - ticks_.begin() - 1, 0);
}

int64_t FrameTimeline::FirstShowing(int64_t own, FrameRate rate) const
{
    int64_t low = 0;
    int64_t high = FramesAt(rate);
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (FrameShownAt(middle, rate) >= own) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

} // namespace tool
