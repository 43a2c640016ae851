// A stream's frame rate as the host plays it: rates of small terms as they
// are; an unwieldy average (an MP4's, from its frames' durations), whose
// time step would overflow the host's 32-bit times within a few dozen
// frames and leave the rest of the palette black, as the standard rate it
// is, the base rate where that is the same, or the nearest rate of a step
// of at most 1001.
#include "stream_rate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StreamRateTest, EveryRateHasAStepTheHostCanCount)
{
    const struct {
        AVRational average;
        AVRational base;
        std::string rate; // as FrameRate::Text gives it; empty: none
    } cases[] = {
        {{25, 1}, {25, 1}, "25"},
        {{24000, 1001}, {24000, 1001}, "24000/1001"},
        {{30, 1}, {60, 1}, "30"},                              // the average as stated
        {{1911982519, 79745598}, {24000, 1001}, "24000/1001"}, // a two-hour MP4's
        {{1911982519, 79745598}, {0, 1}, "24000/1001"},
        {{2500037, 100001}, {25, 1}, "25"},        // within a hundred-thousandth of 25
        {{2500037, 1000001}, {0, 0}, "2503/1001"}, // 2.5000 fps: the nearest of steps of 1001
        {{0, 0}, {50, 1}, "50"},
        {{0, 1}, {0, 1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.average.num) + "/" + std::to_string(c.average.den));
        const std::optional<tool::FrameRate> rate = tool::StreamRate(c.average, c.base);
        EXPECT_EQ(rate ? rate->Text() : "", c.rate);
        if (rate) {
            EXPECT_LE(rate->denominator, tool::MOST_TIME_STEP);
        }
    }
}

} // namespace
