// The tone-mapping pass for processors with AVX-512 against the pass that
// every processor runs (four pixels at a time, then zimg's BT.709 transfer):
// the same rows, of PQ's linear light and of HLG's signal, give the same
// pixels within one level at 8 bits and at 16 (HLG within four at 16 bits:
// the four-pixel pass reads its OOTF gain from steps of 1/256 of an octave,
// some 3.7 levels of 32768 wide), colours outside BT.709,
// highlights past the peak and near-black light included, and
// whatever the rows' ends and the target's alignment, which the pass meets
// with partial blocks.
#include "hdr_to_sdr.h"
#include "hlg_display_light.h"
#include "layer_packing.h"
#include "vector_passes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned WIDTH = 331; // not a whole number of blocks
constexpr size_t PLANES = 3;
constexpr size_t CHANNELS = 4; // alpha, red, green, blue
constexpr int LEVEL = 1;
constexpr int HLG_GAIN_STEP = 4; // 16-bit levels

// Three planes of one row, each `WIDTH` samples of T.
template <typename T> struct Row {
    std::vector<T> samples = std::vector<T>(PLANES * WIDTH);
    tool::PlaneRows Planes() const
    {
        tool::PlaneRows planes{};
        for (size_t i = 0; i < PLANES; ++i) {
            planes[i] = reinterpret_cast<const uint8_t*>(samples.data() + i * WIDTH);
        }
        return planes;
    }
};

// Linear light of every kind the pass meets: far outside BT.709 and far
// past the peak, near black, and at the knee.
Row<float> LinearLight()
{
    Row<float> row;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> light(-0.5f, 6.0f);
    std::uniform_real_distribution<float> dark(0.0f, 1e-4f);
    for (size_t i = 0; i < row.samples.size(); ++i) {
        switch (i % 7) {
        case 0:
            row.samples[i] = dark(random);
            break;
        case 1:
            row.samples[i] = 0.95f + dark(random);
            break;
        default:
            row.samples[i] = light(random);
        }
    }
    return row;
}

// HLG's signal, from below its black to its overshoot, at the 16-bit codes
// whose light the four-pixel pass reads from a table (between codes it
// takes the nearest).
Row<float> HlgSignal()
{
    using Light = tool::HlgDisplayLight;
    Row<float> row;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> code(0, UINT16_MAX);
    for (auto& sample : row.samples) {
        sample =
            (static_cast<float>(code(random)) - Light::SIGNAL_BLACK_CODE) / Light::SIGNAL_CODES;
    }
    return row;
}

// Pixels left to right - 1 of `rows` by `pass`, written `offset` bytes
// into a buffer: the channels of each pixel, alpha first.
std::vector<int> Pixels(tool::HdrToSdr::Pass pass, host::Depth depth, bool hlg,
                        const tool::PlaneRows& rows, unsigned left, unsigned right, size_t offset)
{
    std::optional<tool::HlgDisplayLight> light;
    if (hlg) {
        light.emplace(ZIMG_PRIMARIES_BT2020);
    }
    tool::HdrToSdr to_sdr(WIDTH, depth, std::move(light), pass);
    const size_t pixel = static_cast<size_t>(host::PixelSize(depth));
    std::vector<uint8_t> target(offset + WIDTH * pixel);
    EXPECT_TRUE(to_sdr.Pack(rows, left, right, target.data() + offset));
    tool::FinishPacking();
    std::vector<int> channels;
    for (unsigned x = 0; x < right - left; ++x) {
        for (size_t c = 0; c < CHANNELS; ++c) {
            const uint8_t* at = target.data() + offset + x * pixel;
            if (depth == host::Depth::Eight) {
                channels.push_back(at[c]);
            } else {
                uint16_t value = 0;
                std::memcpy(&value, at + c * sizeof value, sizeof value);
                channels.push_back(value);
            }
        }
    }
    return channels;
}

TEST(HdrPassTest, Avx512PassGivesThePixelsOfTheFourPixelPass)
{
    if (!tool::Avx512()) {
        GTEST_SKIP() << "this processor has no AVX-512";
    }
    const Row<float> linear = LinearLight();
    const Row<float> signal = HlgSignal();
    const struct {
        unsigned left;
        unsigned right;
        size_t offset; // of the target from 64-byte alignment
    } spans[] = {{0, WIDTH, 0}, {3, WIDTH - 5, 8}, {1, 12, 4}, {17, WIDTH, 40}};
    for (const bool hlg : {false, true}) {
        for (const host::Depth depth : {host::Depth::Eight, host::Depth::Sixteen}) {
            for (const auto& span : spans) {
                SCOPED_TRACE(std::string(hlg ? "HLG" : "PQ") + " at " +
                             (depth == host::Depth::Eight ? "8" : "16") + " bits, columns " +
                             std::to_string(span.left) + " to " + std::to_string(span.right) +
                             ", target offset " + std::to_string(span.offset));
                const tool::PlaneRows rows = hlg ? signal.Planes() : linear.Planes();
                const std::vector<int> wide = Pixels(tool::HdrToSdr::Pass::Avx512, depth, hlg, rows,
                                                     span.left, span.right, span.offset);
                const std::vector<int> four = Pixels(tool::HdrToSdr::Pass::FourAndGraph, depth, hlg,
                                                     rows, span.left, span.right, span.offset);
                ASSERT_EQ(wide.size(), four.size());
                const int tolerance = hlg && depth == host::Depth::Sixteen ? HLG_GAIN_STEP : LEVEL;
                for (size_t i = 0; i < wide.size(); ++i) {
                    ASSERT_NEAR(wide[i], four[i], tolerance)
                        << "pixel " << span.left + i / CHANNELS << ", channel " << i % CHANNELS;
                }
            }
        }
    }
}

} // namespace
