// Rows of converted planes packed into the host's pixels, at every level
// the processor has: floats clipped to 0..1 and rounded to the nearest of
// 0..32768 (a NaN as 0), 8-bit samples as they are or widened as the host
// widens them, alpha opaque, whatever the row's ends and the target's
// alignment. The expected pixels are the host's scale, written down here;
// sRGB's signal decoded to linear light on the way is held to the exact
// curve and to the scalar reference, within a level.
#include "cpu_level.h"
#include "host_interface.h"
#include "layer_packing.h"
#include "srgb_decoding.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using tool::CpuLevel;

constexpr unsigned WIDTH = 45; // two blocks of sixteen and a part
constexpr size_t PLANES = 3;
constexpr float WHITE = PF_MAX_CHAN16;
// The scale's top is a power of two, so one step, 1/32768, is an exact float and multiples such as
// LEVEL * 0.49f stay on the intended side of a half.
constexpr float LEVEL = 1.0f / WHITE;

// What a float becomes, as the host's 16-bit scale defines it.
uint16_t Level(float value)
{
    // Written as a negated comparison so that a NaN, for which every comparison is false, lands
    // here with zero and the negatives.
    if (!(value > 0.0f)) {
        return 0;
    }
    // Infinity has to leave here, because converting an out-of-range value to uint16_t below would
    // be undefined.
    if (value >= 1.0f) {
        return PF_MAX_CHAN16;
    }
    // In double the product is exact, so adding 0.5 and truncating rounds to nearest: 0.49 of a
    // level gives 0.99 and so 0, 0.51 gives 1.01 and so 1. The tie at 1.5 levels goes to 2, as
    // rounding to even would have it too.
    return static_cast<uint16_t>(static_cast<double>(value) * WHITE + 0.5);
}

// The host's widening of an 8-bit value: v·32768/255, rounded to nearest.
uint16_t Widened(uint8_t value)
{
    // 255 is odd, so there are no ties and adding 127 is enough to round to nearest: 1 gives 32895
    // / 255 = 129 (from 128.502), and 255 gives exactly 32768. The product is computed in int,
    // where it fits.
    return static_cast<uint16_t>((value * 32768 + 127) / 255);
}

// Columns left up to but not including right. Column left is written to the start of the target,
// not to its own place in a row.
struct Span {
    unsigned left;
    unsigned right;
    size_t offset; // of the target from 64-byte alignment
};
// Lengths of 45, 40, 11, 28 and 1 pixels: whole blocks with different remainders, and rows shorter
// than one block. An offset may be at most 64, the slack CheckSpans allocates beyond a full row.
constexpr Span SPANS[] = {
    {0, WIDTH, 0}, {3, WIDTH - 2, 8}, {1, 12, 16}, {17, WIDTH, 40}, {5, 6, 0}};

// The result points into `samples`, which must hold PLANES * WIDTH values and must outlive it
// without being resized. Column x of plane i is samples[i * WIDTH + x], the indexing the
// expectations use.
template <typename T> tool::PlaneRows PlanesOf(const std::vector<T>& samples)
{
    tool::PlaneRows planes{};
    for (size_t i = 0; i < PLANES; ++i) {
        planes[i] = reinterpret_cast<const uint8_t*>(samples.data() + i * WIDTH);
    }
    return planes;
}

// Packs each span by `pack` into pixels of `Pixel`, then checks pixel x
// against `expect(x, pixel)`.
template <typename Pixel, class Pack, class Expect>
void CheckSpans(const Pack& pack, const tool::PlaneRows& planes, const Expect& expect)
{
    for (const Span& span : SPANS) {
        SCOPED_TRACE("columns " + std::to_string(span.left) + " to " + std::to_string(span.right) +
                     ", target offset " + std::to_string(span.offset));
        // The alignment makes span.offset the target's true distance from a 64-byte boundary. A
        // fresh zeroed buffer for each span means a pixel left unwritten shows alpha 0 and fails
        // the opaque check, instead of passing on an earlier span's result.
        alignas(64) std::array<uint8_t, 64 + WIDTH * sizeof(Pixel)> target{};
        pack(planes, span.left, span.right, target.data() + span.offset);
        // Has to come between packing and the first read of the target; the long-row test keeps
        // the same order.
        tool::FinishPacking();
        for (unsigned x = span.left; x < span.right; ++x) {
            Pixel pixel{};
            // Copied out because the buffer is an array of bytes, not of Pixel objects. With span
            // {17, 45, 40} and 8-byte pixels, column 20 is read at byte 40 + 3 * 8 = 64.
            std::memcpy(&pixel, target.data() + span.offset + (x - span.left) * sizeof pixel,
                        sizeof pixel);
            expect(x, pixel);
        }
    }
}

class LayerPackingTest : public ::testing::TestWithParam<CpuLevel> {
  protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so Packing() never hands a test
        // instructions this processor cannot execute.
        if (!tool::ProcessorHas(GetParam())) {
            GTEST_SKIP() << "this processor has no " << tool::CpuLevelName(GetParam())
                         << " (it has " << tool::ProcessorLevelsText() << ")";
        }
    }
    const tool::LayerPacking& Packing() const { return tool::LayerPackingAt(GetParam()); }
};

TEST_P(LayerPackingTest, FloatsBecomeTheNearestLevelOfSixteenBits)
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
        // 7 and 15 share no factor, so any 15 neighbouring samples contain each value once. A row
        // of 45 holds each three times, 15 columns apart, and so at different positions within a
        // block of sixteen.
        samples[i] = values[(i * 7) % values.size()];
    }
    CheckSpans<PF_Pixel16>(
        Packing().floats, PlanesOf(samples), [&samples](unsigned x, const PF_Pixel16& pixel) {
            EXPECT_EQ(pixel.alpha, PF_MAX_CHAN16) << "pixel " << x;
            EXPECT_EQ(pixel.red, Level(samples[x])) << "pixel " << x;
            EXPECT_EQ(pixel.green, Level(samples[WIDTH + x])) << "pixel " << x;
            EXPECT_EQ(pixel.blue, Level(samples[2 * WIDTH + x])) << "pixel " << x;
        });
}

TEST_P(LayerPackingTest, EightBitSamplesAreKeptOrWidenedAsTheHostWidensThem)
{
    std::vector<uint8_t> samples(PLANES * WIDTH);
    for (size_t i = 0; i < samples.size(); ++i) {
        // 37 is odd, so the 135 samples are all different before the two overrides, and the three
        // planes differ at every column: a swapped channel cannot pass.
        samples[i] = static_cast<uint8_t>((i * 37 + 11) % 256);
    }
    // The sequence would first reach 0 at i = 145 and 255 at i = 228, past the last sample, so
    // both ends of the range are put in by hand.
    samples[0] = 0;
    samples[1] = 255;
    const tool::PlaneRows planes = PlanesOf(samples);
    CheckSpans<PF_Pixel>(Packing().eight, planes, [&samples](unsigned x, const PF_Pixel& pixel) {
        EXPECT_EQ(pixel.alpha, PF_MAX_CHAN8) << "pixel " << x;
        EXPECT_EQ(pixel.red, samples[x]) << "pixel " << x;
        EXPECT_EQ(pixel.green, samples[WIDTH + x]) << "pixel " << x;
        EXPECT_EQ(pixel.blue, samples[2 * WIDTH + x]) << "pixel " << x;
    });
    CheckSpans<PF_Pixel16>(
        Packing().widened, planes, [&samples](unsigned x, const PF_Pixel16& pixel) {
            EXPECT_EQ(pixel.alpha, PF_MAX_CHAN16) << "pixel " << x;
            EXPECT_EQ(pixel.red, Widened(samples[x])) << "pixel " << x;
            EXPECT_EQ(pixel.green, Widened(samples[WIDTH + x])) << "pixel " << x;
            EXPECT_EQ(pixel.blue, Widened(samples[2 * WIDTH + x])) << "pixel " << x;
        });
}

// The sRGB curve's linear light of a signal, exactly, as a 16-bit level.
uint16_t SrgbLevel(float signal)
{
    if (!(signal > 0.0f)) {
        return 0;
    }
    const double x = std::min(double{signal}, 1.0);
    // A signal of 0.02 is on the straight part and gives 50.7, level 51; 0.5 is on the power part
    // and gives 0.21404 * 32768, level 7014.
    const double light = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    return static_cast<uint16_t>(std::lround(light * WHITE));
}

TEST_P(LayerPackingTest, SrgbSignalBecomesTheNearestLevelOfItsLinearLight)
{
    // Both sides of the knee, the ends, outside them, then a sweep of 0..1.
    const std::array<float, 14> values{-1.0f,
                                       0.0f,
                                       LEVEL,
                                       0.02f,
                                       tool::SRGB_KNEE,
                                       std::nextafter(tool::SRGB_KNEE, 1.0f),
                                       0.0405f,
                                       0.5f,
                                       0.9999f,
                                       1.0f,
                                       1.5f,
                                       std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    std::vector<float> samples(PLANES * WIDTH);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The special values fill the first 14 columns of the red plane. The sweep then runs on
        // through all three planes, from 14 / 135 (about 0.10) to 134 / 135 (about 0.99).
        samples[i] = i < values.size() ? values[i] : static_cast<float>(i) / samples.size();
    }
    const tool::PlaneRows planes = PlanesOf(samples);
    const tool::PowerCurve curve = tool::SrgbDecodingCurve();
    std::vector<PF_Pixel16> reference(WIDTH);
    // Packed once from column 0, so reference[x] is column x whichever span is being checked.
    tool::PackLinearizedScalar(curve, planes, 0, WIDTH,
                               reinterpret_cast<uint8_t*>(reference.data()));
    const tool::LinearizeRow linearized = Packing().linearized;
    // Binds the curve, giving the four-argument form that CheckSpans calls.
    const auto pack = [&curve, linearized](const tool::PlaneRows& rows, unsigned left,
                                           unsigned right, uint8_t* target) {
        linearized(curve, rows, left, right, target);
    };
    const auto near = [](int level, int expected) { return std::abs(level - expected) <= 1; };
    CheckSpans<PF_Pixel16>(pack, planes, [&](unsigned x, const PF_Pixel16& pixel) {
        EXPECT_EQ(pixel.alpha, PF_MAX_CHAN16) << "pixel " << x;
        // Put in plane order, so that index i matches samples[i * WIDTH + x].
        const std::array<uint16_t, PLANES> levels{pixel.red, pixel.green, pixel.blue};
        const std::array<uint16_t, PLANES> scalar{reference[x].red, reference[x].green,
                                                  reference[x].blue};
        for (size_t i = 0; i < PLANES; ++i) {
            const float signal = samples[i * WIDTH + x];
            EXPECT_PRED2(near, levels[i], scalar[i]) << "signal " << signal;
            // Black, white and what lies beyond them exactly.
            if (!(signal > 0.0f) || signal >= 1.0f) {
                // Here the expected level is exactly 0 or 32768, so the one-level tolerance would
                // hide black that is not quite black or white that falls short.
                EXPECT_EQ(levels[i], SrgbLevel(signal)) << "signal " << signal;
            } else {
                EXPECT_PRED2(near, levels[i], SrgbLevel(signal)) << "signal " << signal;
            }
        }
    });
}

// Rows of full frames, longer than the part the vector levels decode at a
// time, against the scalar reference.
TEST_P(LayerPackingTest, LongSrgbRowsAreDecodedWhole)
{
    constexpr unsigned LONG = 1000;
    std::vector<float> samples(PLANES * LONG);
    for (size_t i = 0; i < samples.size(); ++i) {
        // 389 and 1001 share no factor, so any 1001 successive samples take each of 0, 0.001 … 1
        // once. Neighbours differ by 0.389 or 0.612, so a pixel misplaced where parts of the row
        // join shows up clearly.
        samples[i] = static_cast<float>((i * 389) % 1001) / 1000;
    }
    tool::PlaneRows planes{};
    for (size_t i = 0; i < PLANES; ++i) {
        // PlanesOf steps by WIDTH, so these rows of LONG samples need their own pointers.
        planes[i] = reinterpret_cast<const uint8_t*>(samples.data() + i * LONG);
    }
    const tool::PowerCurve curve = tool::SrgbDecodingCurve();
    // An odd start leaves 997 pixels, not a whole number of blocks.
    constexpr unsigned LEFT = 3;
    std::vector<PF_Pixel16> reference(LONG);
    std::vector<PF_Pixel16> packed(LONG);
    tool::PackLinearizedScalar(curve, planes, LEFT, LONG,
                               reinterpret_cast<uint8_t*>(reference.data()));
    Packing().linearized(curve, planes, LEFT, LONG, reinterpret_cast<uint8_t*>(packed.data()));
    tool::FinishPacking();
    // Both outputs begin with column LEFT at index 0, so they compare index by index, and their
    // last LEFT entries are never written.
    for (unsigned x = 0; x < LONG - LEFT; ++x) {
        EXPECT_EQ(packed[x].alpha, PF_MAX_CHAN16) << "pixel " << x;
        EXPECT_LE(std::abs(packed[x].red - reference[x].red), 1) << "pixel " << x;
        EXPECT_LE(std::abs(packed[x].green - reference[x].green), 1) << "pixel " << x;
        EXPECT_LE(std::abs(packed[x].blue - reference[x].blue), 1) << "pixel " << x;
    }
}

// Levels the processor lacks are instantiated too and reported as skipped. The begin and end
// iterators come from separate calls, so AllCpuLevels() must refer to the same storage each time.
// CpuLevelName supplies the test names, which GoogleTest requires to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(EveryLevel, LayerPackingTest,
                         ::testing::ValuesIn(tool::AllCpuLevels().begin(),
                                             tool::AllCpuLevels().end()),
                         [](const auto& info) { return tool::CpuLevelName(info.param); });

} // namespace
