// The tone mapping at every level the processor has against its scalar
// reference, on rows that reach each branch: light below the knee, past
// it, past the peak, outside BT.709, near black and below the darkest light
// encoded, NaN and infinities; HLG's signal below black, at its knee, at
// its overshoot and beyond. SSE2 takes the reference's operations (no
// fused multiply-add) and gives its pixels exactly; AVX2 and AVX-512 fuse
// multiply-adds, which moves a value by a rounding at most: within one
// level, at 8 bits and at 16, and the same pixels as each other. Rows end
// anywhere, and targets are aligned anyhow, which the levels meet with
// partial blocks.
#include "cpu_level.h"
#include "hdr_signal.h"
#include "hdr_to_sdr.h"
#include "hlg_display_light.h"
#include "layer_packing.h"
#include "pq_display_light.h"
#include "pq_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using tool::CpuLevel;

constexpr unsigned WIDTH = 331; // not a whole number of blocks at any level
constexpr size_t PLANES = 3;
constexpr size_t CHANNELS = 4; // alpha, red, green, blue
// A fused multiply-add against a multiply and an add: one level at most,
// where a value sits on a rounding's edge.
constexpr int FUSED_TOLERANCE = 1;

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

// Three planes of one row.
struct Row {
    std::vector<float> samples = std::vector<float>(PLANES * WIDTH);
    tool::PlaneRows Planes() const
    {
        tool::PlaneRows planes{};
        for (size_t i = 0; i < PLANES; ++i) {
            planes[i] = reinterpret_cast<const uint8_t*>(samples.data() + i * WIDTH);
        }
        return planes;
    }
};

// `special` values first in each plane, each plane's in its own order so
// that pixels mix them; random values of `dist` after.
template <class Distribution>
Row RowOf(const std::vector<float>& special, Distribution dist, unsigned seed)
{
    Row row;
    std::mt19937 random(seed);
    for (size_t plane = 0; plane < PLANES; ++plane) {
        for (size_t x = 0; x < WIDTH; ++x) {
            const size_t at = (x * (plane + 1) * 7) % special.size();
            row.samples[plane * WIDTH + x] =
                x < special.size() * PLANES ? special[at] : dist(random);
        }
    }
    return row;
}

// PQ's signal: 0.58 is reference white (203 cd/m²), 0.75 the tone curve's
// peak (1000 cd/m²), 1.0 10000 cd/m²; a signal this far below black comes
// out of BT.2020 colours far outside BT.709.
Row PqSignal()
{
    const float darkest = 1.0f / tool::PqDisplayLight::STEPS;
    const std::vector<float> special{0.0f,    -0.0f, darkest, darkest / 2,  1e-6f,    1e-3f,
                                     0.01f,   0.07f, 0.3f,    0.5f,         0.5696f,  0.58f,
                                     0.5808f, 0.7f,  0.7518f, 0.9f,         1.0f,     1.2f,
                                     -0.01f,  -0.3f, 1e30f,   NOT_A_NUMBER, INFINITE, -INFINITE};
    return RowOf(special, std::uniform_real_distribution<float>(-0.05f, 1.05f), 7);
}

// HLG's signal, 1.0 being its nominal peak.
Row HlgSignal()
{
    const std::vector<float> special{-0.1f, 0.0f,    1e-5f,        0.01f,    0.25f,     0.4999f,
                                     0.5f,  0.5001f, 0.75f,        0.9f,     1.0f,      1.09f,
                                     1.2f,  3.0f,    NOT_A_NUMBER, INFINITE, -INFINITE, 0.6f};
    return RowOf(special, std::uniform_real_distribution<float>(-0.05f, 1.1f), 11);
}

// The channels of pixels left to right - 1 of `rows` tone-mapped at
// `level`, written `offset` bytes into a buffer, alpha first.
std::vector<int> Pixels(CpuLevel level, host::Depth depth, bool hlg, const tool::PlaneRows& rows,
                        unsigned left, unsigned right, size_t offset)
{
    const tool::HdrToSdr to_sdr(WIDTH, depth, hlg ? tool::HdrTransfer::Hlg : tool::HdrTransfer::Pq,
                                ZIMG_PRIMARIES_BT2020, level);
    const size_t pixel = static_cast<size_t>(host::PixelSize(depth));
    std::vector<uint8_t> target(offset + WIDTH * pixel + 64);
    auto* aligned =
        reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(target.data()) + 63) / 64 * 64);
    to_sdr.ToneMap(rows, left, right, aligned + offset);
    tool::FinishPacking();
    std::vector<int> channels;
    for (unsigned x = 0; x < right - left; ++x) {
        const uint8_t* at = aligned + offset + x * pixel;
        for (size_t c = 0; c < CHANNELS; ++c) {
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

struct Span {
    unsigned left;
    unsigned right;
    size_t offset; // of the target from 64-byte alignment
};
constexpr Span SPANS[] = {{0, WIDTH, 0}, {3, WIDTH - 5, 8}, {1, 12, 4}, {17, WIDTH, 40}, {5, 6, 0}};

std::string Case(bool hlg, host::Depth depth, const Span& span)
{
    return std::string(hlg ? "HLG" : "PQ") + " at " + (depth == host::Depth::Eight ? "8" : "16") +
           " bits, columns " + std::to_string(span.left) + " to " + std::to_string(span.right) +
           ", target offset " + std::to_string(span.offset);
}

// Every combination of transfer, depth and span: `check(level pixels,
// reference pixels, where)` for each.
template <class Check> void ForEveryCase(CpuLevel level, CpuLevel reference, const Check& check)
{
    const Row pq = PqSignal();
    const Row hlg_signal = HlgSignal();
    for (const bool hlg : {false, true}) {
        for (const host::Depth depth : {host::Depth::Eight, host::Depth::Sixteen}) {
            for (const Span& span : SPANS) {
                SCOPED_TRACE(Case(hlg, depth, span));
                const tool::PlaneRows rows = hlg ? hlg_signal.Planes() : pq.Planes();
                check(Pixels(level, depth, hlg, rows, span.left, span.right, span.offset),
                      Pixels(reference, depth, hlg, rows, span.left, span.right, span.offset),
                      span.left);
            }
        }
    }
}

class ToneMappingLevelTest : public ::testing::TestWithParam<CpuLevel> {
  protected:
    void SetUp() override
    {
        if (!tool::ProcessorHas(GetParam())) {
            GTEST_SKIP() << "this processor has no " << tool::CpuLevelName(GetParam())
                         << " (it has " << tool::ProcessorLevelsText() << ")";
        }
    }
    int Tolerance() const
    {
        const bool fused = GetParam() == CpuLevel::Avx2 || GetParam() == CpuLevel::Avx512;
        return fused ? FUSED_TOLERANCE : 0;
    }
};

TEST_P(ToneMappingLevelTest, GivesThePixelsOfTheScalarReference)
{
    const int tolerance = Tolerance();
    ForEveryCase(GetParam(), CpuLevel::Scalar,
                 [tolerance](const std::vector<int>& level, const std::vector<int>& reference,
                             unsigned left) {
                     ASSERT_EQ(level.size(), reference.size());
                     for (size_t i = 0; i < level.size(); ++i) {
                         ASSERT_NEAR(level[i], reference[i], tolerance)
                             << "pixel " << left + i / CHANNELS << ", channel " << i % CHANNELS;
                     }
                 });
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ToneMappingLevelTest,
                         ::testing::ValuesIn(tool::AllCpuLevels().begin(),
                                             tool::AllCpuLevels().end()),
                         [](const auto& info) { return tool::CpuLevelName(info.param); });

TEST(ToneMappingLevelsTest, Avx512GivesThePixelsOfAvx2)
{
    if (!tool::ProcessorHas(CpuLevel::Avx512)) {
        GTEST_SKIP() << "this processor has no avx512 (it has " << tool::ProcessorLevelsText()
                     << ")";
    }
    ForEveryCase(CpuLevel::Avx512, CpuLevel::Avx2,
                 [](const std::vector<int>& wide, const std::vector<int>& avx2, unsigned) {
                     ASSERT_EQ(wide, avx2);
                 });
}

// The PQ signal of light in cd/m², as the passes take it.
float PqOf(double nits)
{
    return static_cast<float>(fixtures::PqSignalOf(nits));
}

// What the reference itself gives to greys of PQ, written down from the
// curves: black stays black, a signal below black and NaN are black, light
// past the peak and infinity white, reference white 0.975 of white (the
// tone curve's knee lies below it), and a highlight below the peak,
// 800 cd/m², darker than white.
TEST(ToneMappingReferenceTest, EndsOfTheCurve)
{
    const struct {
        float signal;
        int eight;
        int sixteen; // -1: between 32700 and 32767
    } cases[] = {{0.0f, 0, 0},
                 {-1.0f, 0, 0},
                 {NOT_A_NUMBER, 0, 0},
                 {PqOf(203), 252, 32424},
                 {PqOf(1000), 255, 32768},
                 {PqOf(4000), 255, 32768},
                 {INFINITE, 255, 32768},
                 {PqOf(800), 255, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("signal " + std::to_string(c.signal));
        Row row;
        std::fill(row.samples.begin(), row.samples.end(), c.signal);
        const std::vector<int> eight =
            Pixels(CpuLevel::Scalar, host::Depth::Eight, false, row.Planes(), 0, 1, 0);
        const std::vector<int> sixteen =
            Pixels(CpuLevel::Scalar, host::Depth::Sixteen, false, row.Planes(), 0, 1, 0);
        EXPECT_EQ(eight[1], c.eight);
        if (c.sixteen < 0) {
            EXPECT_GT(sixteen[1], 32700);
            EXPECT_LT(sixteen[1], 32768);
        } else {
            EXPECT_NEAR(sixteen[1], c.sixteen, 8); // the signal's float
        }
    }
}

} // namespace
