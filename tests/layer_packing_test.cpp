// Float rows packed into the host's 16-bit pixels, by the pass this
// processor runs: each value clipped to 0..1 and rounded to the nearest of
// 0..32768 (a NaN as 0), alpha opaque, whatever the row's ends and the
// target's alignment.
#include "layer_packing.h"

#include "host_interface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr unsigned WIDTH = 45; // two blocks of sixteen and a part
constexpr size_t PLANES = 3;
constexpr float WHITE = PF_MAX_CHAN16;
constexpr float LEVEL = 1.0f / WHITE;

// What a float becomes, as the host's 16-bit scale defines it.
uint16_t Level(float value)
{
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 1.0f) {
        return PF_MAX_CHAN16;
    }
    return static_cast<uint16_t>(static_cast<double>(value) * WHITE + 0.5);
}

TEST(LayerPackingTest, FloatsBecomeTheNearestLevelOfSixteenBits)
{
    const std::array<float, 15> values{-1.0f,
                                       0.0f,
                                       LEVEL * 0.49f,
                                       LEVEL * 0.51f,
                                       0.25f,
                                       0.5f,
                                       0.999f,
                                       1.0f,
                                       1.5f,
                                       std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       LEVEL * 1.5f,
                                       0.7071f,
                                       1e-30f};
    std::vector<float> samples(PLANES * WIDTH);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = values[(i * 7) % values.size()];
    }
    tool::PlaneRows planes{};
    for (size_t i = 0; i < PLANES; ++i) {
        planes[i] = reinterpret_cast<const uint8_t*>(samples.data() + i * WIDTH);
    }
    const struct {
        unsigned left;
        unsigned right;
        size_t offset; // of the target from 64-byte alignment
    } spans[] = {{0, WIDTH, 0}, {3, WIDTH - 2, 8}, {1, 12, 16}, {17, WIDTH, 40}, {5, 6, 0}};
    for (const auto& span : spans) {
        SCOPED_TRACE("columns " + std::to_string(span.left) + " to " + std::to_string(span.right) +
                     ", target offset " + std::to_string(span.offset));
        alignas(64) std::array<uint8_t, 64 + WIDTH * sizeof(PF_Pixel16)> target{};
        tool::PackFloat(planes, span.left, span.right, target.data() + span.offset);
        tool::FinishPacking();
        for (unsigned x = span.left; x < span.right; ++x) {
            PF_Pixel16 pixel{};
            std::memcpy(&pixel, target.data() + span.offset + (x - span.left) * sizeof pixel,
                        sizeof pixel);
            EXPECT_EQ(pixel.alpha, PF_MAX_CHAN16) << "pixel " << x;
            EXPECT_EQ(pixel.red, Level(samples[x])) << "pixel " << x;
            EXPECT_EQ(pixel.green, Level(samples[WIDTH + x])) << "pixel " << x;
            EXPECT_EQ(pixel.blue, Level(samples[2 * WIDTH + x])) << "pixel " << x;
        }
    }
}

} // namespace
