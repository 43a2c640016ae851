/*
 * Reads a written frame rate into a reduced 32-bit fraction, writes such fractions out again, and
 * matches a rate against a table of usual ones. ParseFrameRate hands its text to ParseAnyForm,
 * which chooses by slash, point or neither; all three forms end in MakeFrameRate, where the parts
 * are checked and reduced. Malformed digits travel up as std::invalid_argument and unusable values
 * as nullopt, until ParseFrameRate turns both into the same message.
 */
#include "frame_rate.h"

#include <cmath>

#include "whole_number.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <climits>
#include <stdexcept>

namespace tool {

namespace {

// Decimal places accepted in "23.976"-style rates.
constexpr size_t MAX_DECIMALS = 9;

// "29.97" as 2997/100; throws std::invalid_argument when the digits are malformed.
std::optional<FrameRate> ParseDecimal(std::string_view text)
{
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals = text.substr(point + 1);
    // Nine decimals keep `scale` at 10^9 or less; with `integral` held to INT32_MAX below, the
    // product stays near 2.1 * 10^18, inside int64_t.
    if (decimals.size() > MAX_DECIMALS) {
        return std::nullopt;
    }
    int64_t scale = 1;
    for (size_t i = 0; i < decimals.size(); ++i) {
        scale *= 10;
    }
    // ".5" becomes 5/10 and is reduced to 1/2, but "25." throws, as the empty decimals are not a
    // whole number.
    const int64_t integral = whole.empty() ? 0 : ParseWholeNumber(whole);
    if (integral > INT32_MAX) {
        return std::nullopt;
    }
    return MakeFrameRate(integral * scale + ParseWholeNumber(decimals), scale);
}

std::optional<FrameRate> ParseAnyForm(std::string_view text)
{
    if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
        return MakeFrameRate(ParseWholeNumber(text.substr(0, slash)),
                             ParseWholeNumber(text.substr(slash + 1)));
    }
    if (text.find('.') != std::string_view::npos) {
        return ParseDecimal(text);
    }
    const int64_t whole = ParseWholeNumber(text);
    // Larger numbers are turned away here, because av_reduce would approximate them to fit instead
    // of failing.
    return whole <= INT32_MAX ? MakeFrameRate(whole, 1) : std::nullopt;
}

} // namespace

std::span<const FrameRate> StandardRates()
{
    static constexpr FrameRate STANDARD[] = {
        {10, 1}, {12, 1},       {15, 1},  {20, 1},  {24000, 1001}, {24, 1},
        {25, 1}, {30000, 1001}, {30, 1},  {48, 1},  {50, 1},       {60000, 1001},
        {60, 1}, {90, 1},       {100, 1}, {120, 1}, {144, 1},      {240, 1},
    };
    return STANDARD;
}

double RateDistance(FrameRate rate, FrameRate other)
{
    // Relative to `other`, so swapping the two changes the result: 30 against 25 gives 0.2, 25
    // against 30 about 0.167.
    return std::abs(rate.PerSecond() / other.PerSecond() - 1);
}

std::optional<FrameRate> NearestStandardRate(FrameRate rate, double tolerance)
{
    std::optional<FrameRate> nearest;
    double nearest_distance = tolerance;
    for (const FrameRate& standard : StandardRates()) {
        const double distance = RateDistance(rate, standard);
        // Starting from `tolerance`, the bound only shrinks; a rate exactly at the tolerance still
        // counts.
        if (distance <= nearest_distance) {
            nearest = standard;
            nearest_distance = distance;
        }
    }
    return nearest;
}

std::string FrameRate::Text() const
{
    if (denominator == 1) {
        return std::to_string(numerator);
    }
    return std::to_string(numerator) + "/" + std::to_string(denominator);
}

std::string FrameRate::DecimalText() const
{
    // Rounded to thousandths in whole numbers, so that no rate shows as
    // 29.969999.
    const int64_t thousandths = (int64_t{numerator} * 1000 + denominator / 2) / denominator;
    if (thousandths == 0) {
        return Text(); // a frame every few minutes or more: "1/600"
    }
    std::string text = std::to_string(thousandths / 1000);
    // Adding 1000 keeps the leading zeros: 12050 thousandths leave 50, "1050" loses its 1, and
    // "050" is trimmed to "05", giving "12.05".
    std::string decimals = std::to_string(1000 + thousandths % 1000).substr(1);
    while (!decimals.empty() && decimals.back() == '0') {
        decimals.pop_back();
    }
    return decimals.empty() ? text : text + "." + decimals;
}

std::optional<FrameRate> MakeFrameRate(int64_t numerator, int64_t denominator)
{
    if (numerator <= 0 || denominator <= 0) {
        return std::nullopt;
    }
    int reduced_numerator = 0;
    int reduced_denominator = 0;
    av_reduce(&reduced_numerator, &reduced_denominator, numerator, denominator, INT32_MAX);
    // A positive ratio too small for 32 bits, such as 1/1099511627776, is reduced to 0, so the
    // parts are checked again.
    if (reduced_numerator <= 0 || reduced_denominator <= 0) {
        return std::nullopt;
    }
    return FrameRate{reduced_numerator, reduced_denominator};
}

FrameRate ParseFrameRate(std::string_view text)
{
    constexpr const char* EXPECTED =
        "expected a frame rate above 0, such as 25, 29.97 or 24000/1001";
    std::optional<FrameRate> rate;
    try {
        rate = ParseAnyForm(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(EXPECTED);
    }
    if (!rate) {
        throw std::invalid_argument(EXPECTED);
    }
    return *rate;
}

} // namespace tool
