// A frame rate as an exact fraction: the host's time scale is its numerator
// and one frame's time step its denominator (24000/1001 footage plays at a
// scale of 24000 and a step of 1001).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tool {

struct FrameRate {
    int32_t numerator = 24;
    int32_t denominator = 1;

    double PerSecond() const { return static_cast<double>(numerator) / denominator; }
    std::string Text() const;        // "25" or "24000/1001"
    std::string DecimalText() const; // "25", "29.97" or "23.976": to three decimals, or "1/600"
};

// The rate in lowest terms, scaled down to fit 32 bits if need be; nullopt
// unless both parts are positive.
std::optional<FrameRate> MakeFrameRate(int64_t numerator, int64_t denominator);

// The rates films are made at: 24000/1001, 24, 25, 30000/1001, 30 and the
// like.
std::span<const FrameRate> StandardRates();

// How far `rate` is from `other`, as a part of `other`.
double RateDistance(FrameRate rate, FrameRate other);

// The standard rate nearest `rate`, if one lies within `tolerance` of it.
std::optional<FrameRate> NearestStandardRate(FrameRate rate, double tolerance);

// "25", "23.976" or "24000/1001"; throws std::invalid_argument with the reason.
FrameRate ParseFrameRate(std::string_view text);

} // namespace tool
