/*
 * Reads a place in the footage, given as a frame number or a time, and turns it into frame counts
 * at a given rate. A time is kept as an exact fraction of whole numbers, never as floating point,
 * so rounding happens only once, in Rescale. ParseFramePosition picks the form; clock times go
 * through ParseClock, which adds up the leading fields and leaves the last one to SetSeconds,
 * while times ending in s go there directly.
 */
#include "frame_position.h"

#include "whole_number.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <climits>
#include <stdexcept>
#include <vector>

namespace tool {

namespace {

constexpr const char* EXPECTED =
    "expected a frame number, or a time such as 1:30, 1:02:03.5 or 1.5s";
// Also keeps the scale in SetSeconds at 10^9 or below, well within 64 bits.
constexpr size_t MAX_DECIMALS = 9; // nanoseconds
constexpr int64_t SECONDS_PER_MINUTE = 60;
constexpr size_t SEXAGESIMAL_DIGITS = 2; // minutes and seconds after a colon: 00 to 59

int64_t Digits(std::string_view text)
{
    try {
        return ParseWholeNumber(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(EXPECTED);
    }
}

// a * b + c, refused when it overflows.
int64_t MultiplyAdd(int64_t a, int64_t b, int64_t c)
{
    int64_t product = 0;
    int64_t sum = 0;
    if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum)) {
        throw std::invalid_argument("too late for any footage");
    }
    return sum;
}

// Minutes or seconds after a colon.
int64_t SixtiethPart(std::string_view text)
{
    if (text.size() != SEXAGESIMAL_DIGITS) {
        throw std::invalid_argument("minutes and seconds after a colon are two digits, 00 to 59");
    }
    const int64_t value = Digits(text);
    if (value >= SECONDS_PER_MINUTE) {
        throw std::invalid_argument("minutes and seconds after a colon run from 00 to 59");
    }
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t next = text.find(separator, at);
        // At the last part `next` is npos and the huge length is clipped to the end of the text.
        // Empty parts are kept, so "1::30" reaches SixtiethPart with an empty field and is
        // refused.
        parts.push_back(text.substr(at, next - at));
        if (next == std::string_view::npos) {
            return parts;
        }
        at = next + 1;
    }
}

// Seconds and their decimals, "03.5", into `position`, after `whole_before`
// seconds counted by the fields before them.
void SetSeconds(FramePosition& position, int64_t whole_before, std::string_view seconds,
                bool sixtieths)
{
    const size_t point = seconds.find('.');
    const std::string_view whole = seconds.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view{} : seconds.substr(point + 1);
    // A point must have decimals after it: "5." is refused, not read as 5.
    if (point != std::string_view::npos && (decimals.empty() || decimals.size() > MAX_DECIMALS)) {
        throw std::invalid_argument("a time has 1 to " + std::to_string(MAX_DECIMALS) +
                                    " decimals after its point");
    }
    const int64_t whole_seconds =
        MultiplyAdd(1, whole_before, sixtieths ? SixtiethPart(whole) : Digits(whole));
    // The scale follows the number of decimals, not their value, so leading zeros count: "1.05s"
    // has scale 100 and becomes 1 * 100 + 5 = 105 over 100.
    int64_t scale = 1;
    for (size_t i = 0; i < decimals.size(); ++i) {
        scale *= 10;
    }
    position.seconds_numerator =
        MultiplyAdd(whole_seconds, scale, decimals.empty() ? 0 : Digits(decimals));
    position.seconds_denominator = scale;
}

void ParseClock(FramePosition& position, std::string_view text)
{
    const std::vector<std::string_view> fields = Split(text, ':');
    if (fields.size() > 3) {
        throw std::invalid_argument(EXPECTED);
    }
    // The first field has no upper limit, so "90:00" is 5400 seconds.
    int64_t whole = Digits(fields.front()); // hours, or minutes when there are no hours
    for (size_t i = 1; i + 1 < fields.size(); ++i) {
        whole = MultiplyAdd(whole, SECONDS_PER_MINUTE, SixtiethPart(fields[i]));
    }
    // "1:02:03.5" gives 1 * 60 + 2 = 62 minutes, passed on as 3720 seconds; SetSeconds adds 3 and
    // stores 37235 over 10. With "1:30" the loop does not run, and 60 seconds are passed on.
    SetSeconds(position, MultiplyAdd(whole, SECONDS_PER_MINUTE, 0), fields.back(), true);
}

// a * b / c rounded as `rounding` says, for b and c above 0; past the
// largest whole number, the largest.
int64_t Rescale(int64_t a, int64_t b, int64_t c, AVRounding rounding)
{
    const int64_t result = av_rescale_rnd(a, b, c, rounding);
    // av_rescale_rnd reports a result that does not fit as INT64_MIN.
    return result == INT64_MIN ? INT64_MAX : result;
}

} // namespace

int64_t FramePosition::FrameShown(FrameRate rate) const
{
    if (frame) {
        return *frame;
    }
    // Rounds down to the frame on screen at that time: 1.5s at 25 frames a second is 15 * 25 / 10
    // = 37.5, so frame 37.
    return Rescale(seconds_numerator, rate.numerator, seconds_denominator * rate.denominator,
                   AV_ROUND_DOWN);
}

int64_t FramePosition::FramesBefore(FrameRate rate) const
{
    if (frame) {
        return *frame;
    }
    // Rounds up to count the frames that start before that time: for 37.5 these are frames 0 to
    // 37, so 38. A time exactly on a frame's start gives the same number as FrameShown.
    return Rescale(seconds_numerator, rate.numerator, seconds_denominator * rate.denominator,
                   AV_ROUND_UP);
}

FramePosition ParseFramePosition(std::string_view text)
{
    FramePosition position;
    position.text = text;
    if (text.starts_with('-')) {
        throw std::invalid_argument("a place in the footage is never negative");
    }
    // The colon is looked for first, so "1:30s" is read as a clock time and refused there, its
    // last field "30s" not being two digits.
    if (text.find(':') != std::string_view::npos) {
        ParseClock(position, text);
    } else if (text.ends_with('s')) {
        SetSeconds(position, 0, text.substr(0, text.size() - 1), false);
    } else if (text.find('.') != std::string_view::npos) {
        throw std::invalid_argument("a time needs a colon or an s, as in " + std::string(text) +
                                    "s");
    } else {
        position.frame = Digits(text);
    }
    return position;
}

} // namespace tool
