// The engine's pure functions: frame numbers, averaging, lightness, drawing.
#include "draw.h"
#include "frame_index.h"
#include "frame_table.h"
#include "luminance.h"
#include "plugin_ids.h"
#include "sample.h"
#include "test_support.h"
#include "world.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using host::Depth;
using host::World;

namespace {

// One call to FrameIndexForTime: a time and the length of one frame in the same units, with the
// table entry they must lead to.
struct FrameIndexCase {
    int32_t time;
    int32_t step;
    int32_t expected;
};

// The result is the quotient time / step rounded to the nearest whole number, halves going up,
// then held within 0 and MAX_FRAME_INDEX. A step of zero gives entry 0 instead of a division by
// zero.
TEST(FrameIndexForTime, RoundsToNearestAndClampsWithoutOverflow)
{
    // With a step of 100, time 149 is 1.49 frames and gives 1, while 150 is exactly halfway and
    // gives 2. The odd step 1001 has no whole half: 1501 falls just short of one and a half frames
    // and 1502 just past it. The rows at 100 * 30000 meet the upper limit from both sides: 50
    // units short still rounds to 30000, 51 short gives 29999.
    const FrameIndexCase cases[] = {
        {0, 100, 0},
        {149, 100, 1},
        {150, 100, 2},
        {-151, 100, 0},
        {100 * 30000 - 50, 100, 30000},
        {100 * 30000 - 51, 100, MAX_FRAME_INDEX - 1},
        {100 * 30000 + 1, 100, 30000},
        {1501, 1001, 1},
        {1502, 1001, 2},
        {-300, -100, 3},         // reversed time: both negative
        {300, -100, 0},          // negative frame numbers share entry 0
        {INT32_MAX, 100, 30000}, // time + half passes the 32-bit limit
        {INT32_MAX, 2, 30000},
        {INT32_MIN, -1, 30000}, // the quotient passes the 32-bit limit
        {INT32_MIN, 1, 0},
        {INT32_MAX, INT32_MAX, 1},
        {INT32_MIN, INT32_MIN, 1},
        {12345, 0, 0}, // no frames at all
    };
    for (const FrameIndexCase& c : cases) {
        EXPECT_EQ(FrameIndexForTime(c.time, c.step), c.expected)
            << "time " << c.time << ", step " << c.step;
    }
}

// Samples a world in its own pixel format. The callback needs somewhere to write, so the column
// list lives here for the length of the call and is then dropped; tests that check the
// notifications call SampleAverageColor directly.
SampleResult Sample(const World& image, bool allow_add = true)
{
    std::vector<int32_t> columns;
    return SampleAverageColor(image.def(), image.format(), allow_add, CollectColumn, &columns);
}

TEST(SampleAverageColor, AveragesRedGreenBlueIgnoringAlpha)
{
    // The two alphas are opposite extremes, so an average weighted by alpha would lose the first
    // pixel and give red 1 instead of 0.5.
    World image(2, 1, Depth::Eight);
    image.SetPixel8(0, 0, PF_Pixel{0, 255, 0, 10});
    image.SetPixel8(1, 0, PF_Pixel{255, 0, 0, 30});
    const SampleResult result = Sample(image);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(result.average.red, 0.5f);
    EXPECT_EQ(result.average.green, 0.0f);
    // The comparison is exact, so the expected value is worked out in double and narrowed to float
    // once, at the end.
    EXPECT_EQ(result.average.blue, static_cast<float>((10 / 255.0 + 30 / 255.0) / 2));
}

TEST(SampleAverageColor, ScalesSixteenBitChannelsBy32768)
{
    // Full intensity is 32768 at this depth, not 65535, which makes 16384 exactly one half.
    World image(1, 1, Depth::Sixteen);
    image.SetPixel16(0, 0, PF_Pixel16{7, 32768, 16384, 1});
    const SampleResult result = Sample(image);
    EXPECT_EQ(result.average.red, 1.0f);
    EXPECT_EQ(result.average.green, 0.5f);
    EXPECT_EQ(result.average.blue, static_cast<float>(1 / 32768.0));
}

TEST(SampleAverageColor, VisitsColumnByColumnAndNotifiesEachColumn)
{
    // Padded rows; the sums in column order differ in the last bit from the
    // sums in row order for these values, so the order is observable.
    World image(3, 4, Depth::Eight, 12);
    // Indexed by row first, as values[y][x], while the loops below run down each column before
    // moving right, so the sum starts 1, 77, 9, 255 and only then 200.
    const uint8_t values[4][3] = {{1, 200, 3}, {77, 5, 250}, {9, 99, 13}, {255, 17, 31}};
    double expected = 0.0;
    for (int32_t x = 0; x < 3; ++x) {
        for (int32_t y = 0; y < 4; ++y) {
            image.SetPixel8(x, y, PF_Pixel{0, values[y][x], 0, 0});
            expected += values[y][x] / 255.0;
        }
    }
    std::vector<int32_t> columns;
    const SampleResult result =
        SampleAverageColor(image.def(), image.format(), true, CollectColumn, &columns);
    // Each column is reported once, from left to right, not once per pixel.
    EXPECT_EQ(columns, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(result.count, 12);
    EXPECT_EQ(result.average.red, static_cast<float>(expected / 12));
}

// The format is held apart from the image so that a row can pass one that does not match the
// pixels.
struct EmptySampleCase {
    const char* what;
    World image;
    PF_PixelFormat format;
    bool allow_add;
    int64_t count;
    size_t notifications;
};

TEST(SampleAverageColor, StoresBlackWhenNothingCanBeAdded)
{
    // The count and the notifications follow the dimensions alone, even when no pixel can be read:
    // 4 by 3 still counts 12 pixels and reports 4 columns. Without height the 3 columns are
    // reported but hold no pixels; without width there is nothing to report. Negative sizes act as
    // zero, and a count of zero must give black, not the result of 0 / 0.
    EmptySampleCase cases[] = {
        {"data null", World::WithoutPixels(4, 3, Depth::Eight), PF_PixelFormat_ARGB32, true, 12, 4},
        {"adding not allowed", World(4, 3, Depth::Eight), PF_PixelFormat_ARGB32, false, 12, 4},
        {"unknown format", World(4, 3, Depth::Eight), 0x12345678, true, 12, 4},
        {"no format obtained", World(4, 3, Depth::Eight), PF_PixelFormat_INVALID, true, 12, 4},
        {"zero width", World(0, 3, Depth::Eight), PF_PixelFormat_ARGB32, true, 0, 0},
        {"negative width", World(-5, 3, Depth::Eight), PF_PixelFormat_ARGB32, true, 0, 0},
        {"zero height", World(3, 0, Depth::Eight), PF_PixelFormat_ARGB32, true, 0, 3},
        {"negative height", World(3, -2, Depth::Sixteen), PF_PixelFormat_ARGB64, true, 0, 3},
    };
    for (EmptySampleCase& c : cases) {
        // A colour with no zero channel, so a black average cannot have come from the pixels.
        c.image.Fill(PF_Pixel{255, 200, 100, 50});
        std::vector<int32_t> columns;
        const SampleResult result =
            SampleAverageColor(c.image.def(), c.format, c.allow_add, CollectColumn, &columns);
        EXPECT_EQ(result.count, c.count) << c.what;
        EXPECT_EQ(columns.size(), c.notifications) << c.what;
        EXPECT_EQ(result.average.red, 0.0f) << c.what;
        EXPECT_EQ(result.average.green, 0.0f) << c.what;
        EXPECT_EQ(result.average.blue, 0.0f) << c.what;
    }
}

TEST(LuminanceOf, IsMeanOfBrightestAndDarkestClampedToOne)
{
    // Half the sum of the largest and smallest channel, so each pure primary gives 0.5, which a
    // weighted brightness would not. {2, 2, 1} comes to 1.5 and is cut to 1; {-1, -1, -1} is
    // raised to 0.
    const struct {
        FrameColor color;
        float expected;
    } cases[] = {
        {{1, 0, 0}, 0.5f}, {{0, 1, 0}, 0.5f}, {{0, 0, 1}, 0.5f},    {{1, 1, 1}, 1.0f},
        {{0, 0, 0}, 0.0f}, {{2, 2, 1}, 1.0f}, {{-1, -1, -1}, 0.0f}, {{0.5f, 0, 20 / 255.0f}, 0.25f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LuminanceOf(c.color), c.expected)
            << c.color.red << ", " << c.color.green << ", " << c.color.blue;
    }
    World image(1, 1, Depth::Eight);
    image.SetPixel8(0, 0, PF_Pixel{255, 128, 64, 32});
    // (128 + 32) / 2 is 80; green's 64 lies between the two and plays no part. The cast truncates,
    // so a result slightly under 80 / 255 would show as 79.
    EXPECT_EQ(static_cast<int>(LuminanceOf(Sample(image).average) * 255.0), 80);
}

// StoreFrameColor and DrawPalette meet in one table shared by the whole program, so it is emptied
// before each test and again after, and no colour carries over into another test.
class DrawPaletteTest : public ::testing::Test {
  protected:
    void SetUp() override { ClearFrameColorTable(); }
    void TearDown() override { ClearFrameColorTable(); }
};

TEST_F(DrawPaletteTest, TruncatesEachChannelInBothDepthsAndModes)
{
    // Fractions are cut, not rounded: 0.5 * 255 = 127.5 draws 127, and 20 / 255 * 32768 = 2570.04
    // draws 2570. In luminance mode frame 0 becomes (0.5 + 0) / 2 = 0.25, which draws 63 or 8192.
    // Modes 0 and 99 draw as colour.
    StoreFrameColor(0, FrameColor{0.5f, 0.0f, static_cast<float>(20 / 255.0)});
    StoreFrameColor(1, FrameColor{1.0f, 0.0f, 0.0f});
    const struct {
        Depth depth;
        int32_t mode;
        uint16_t column0[3];
        uint16_t column1[3];
    } cases[] = {
        {Depth::Eight, MODE_COLOR, {127, 0, 20}, {255, 0, 0}},
        {Depth::Eight, MODE_LUMINANCE, {63, 63, 63}, {127, 127, 127}},
        {Depth::Eight, 0, {127, 0, 20}, {255, 0, 0}},
        {Depth::Eight, 99, {127, 0, 20}, {255, 0, 0}},
        {Depth::Sixteen, MODE_COLOR, {16384, 0, 2570}, {32768, 0, 0}},
        {Depth::Sixteen, MODE_LUMINANCE, {8192, 8192, 8192}, {16384, 16384, 16384}},
    };
    for (const auto& c : cases) {
        World world(3, 2, c.depth);
        world.Fill(PF_Pixel{200, 1, 2, 3});
        DrawPalette(world.def(), world.format(), c.mode);
        for (int32_t y = 0; y < 2; ++y) {
            // Column x of the output shows frame x, so x picks the expected triple.
            const uint16_t(*expected[])[3] = {&c.column0, &c.column1};
            for (int32_t x = 0; x < 2; ++x) {
                if (c.depth == Depth::Eight) {
                    const PF_Pixel p = world.Pixel8(x, y);
                    EXPECT_EQ(p.alpha, 200);
                    EXPECT_EQ(p.red, (*expected[x])[0]) << "mode " << c.mode << " x " << x;
                    EXPECT_EQ(p.green, (*expected[x])[1]) << "mode " << c.mode << " x " << x;
                    EXPECT_EQ(p.blue, (*expected[x])[2]) << "mode " << c.mode << " x " << x;
                } else {
                    const PF_Pixel16 p = world.Pixel16(x, y);
                    // Fill was given an 8-bit pixel, so the alpha to be kept is its widened value.
                    EXPECT_EQ(p.alpha, host::Widen8To16(200));
                    EXPECT_EQ(p.red, (*expected[x])[0]) << "mode " << c.mode << " x " << x;
                    EXPECT_EQ(p.green, (*expected[x])[1]) << "mode " << c.mode << " x " << x;
                    EXPECT_EQ(p.blue, (*expected[x])[2]) << "mode " << c.mode << " x " << x;
                }
            }
            // Column 2 has no frame stored: black, alpha kept.
            EXPECT_EQ(c.depth == Depth::Eight ? world.Pixel8(2, y).red : world.Pixel16(2, y).red,
                      0);
        }
        EXPECT_TRUE(world.GuardsIntact());
    }
}

// A one-pixel layer of red v, green white - v and blue v / divisor, sampled,
// stored and drawn into a one-pixel output of the same depth.
struct RoundTripCase {
    Depth depth;
    // The channel's full value at this depth, from which green is counted down as red rises.
    int white;
    int blue_divisor;
    std::vector<int> values;
};

TEST_F(DrawPaletteTest, SingleSampledPixelIsDrawnBackUnchanged)
{
    const RoundTripCase cases[] = {
        {Depth::Eight, 255, 2, {0, 1, 2, 37, 127, 128, 200, 254, 255}},
        {Depth::Sixteen, 32768, 3, {0, 1, 3, 255, 16383, 16384, 32767, 32768}},
    };
    for (const RoundTripCase& c : cases) {
        for (const int v : c.values) {
            // For 37 at eight bits this is (37, 218, 18). Drawing truncates, so a stored fraction
            // that came back even slightly low would lose a whole step; the values cover both ends
            // and the middle of the range.
            const Rgb sampled{v, c.white - v, v / c.blue_divisor};
            const World image = SolidLayer(1, 1, c.depth, sampled);
            StoreFrameColor(0, Sample(image).average);
            World out(1, 1, c.depth);
            DrawPalette(out.def(), out.format(), MODE_COLOR);
            const Rgb drawn = ColorAt(out, 0);
            const int bits = static_cast<int>(c.depth);
            EXPECT_EQ(drawn.red, sampled.red) << bits << "-bit " << sampled;
            EXPECT_EQ(drawn.green, sampled.green) << bits << "-bit " << sampled;
            EXPECT_EQ(drawn.blue, sampled.blue) << bits << "-bit " << sampled;
        }
    }
}

TEST_F(DrawPaletteTest, ColumnsPastTheTableAreBlack)
{
    // Only the last entry is white, so a column past the table that reused it would show up as
    // white instead of black.
    StoreFrameColor(MAX_FRAME_INDEX, FrameColor{1.0f, 1.0f, 1.0f});
    const int32_t width = FRAME_TABLE_SIZE + 3;
    for (Depth depth : {Depth::Eight, Depth::Sixteen}) {
        World world(width, 1, depth, 8);
        // Starts from a colour other than black, so the columns past the table must really be
        // written, not skipped.
        world.Fill(PF_Pixel{255, 9, 9, 9});
        DrawPalette(world.def(), world.format(), MODE_COLOR);
        const auto red = [&](int32_t x) {
            return depth == Depth::Eight ? world.Pixel8(x, 0).red : world.Pixel16(x, 0).red;
        };
        EXPECT_EQ(red(MAX_FRAME_INDEX), depth == Depth::Eight ? 255 : 32768);
        for (int32_t x = FRAME_TABLE_SIZE; x < width; ++x) {
            EXPECT_EQ(red(x), 0) << x;
        }
        EXPECT_TRUE(world.GuardsIntact());
    }
}

TEST_F(DrawPaletteTest, LeavesWorldsOfOtherFormatsAndWithoutPixelsAlone)
{
    // Frame 0 is white, so any drawing in the calls below would change the 9 in the first pixel.
    StoreFrameColor(0, FrameColor{1.0f, 1.0f, 1.0f});
    World world(2, 2, Depth::Eight);
    world.Fill(PF_Pixel{255, 9, 9, 9});
    DrawPalette(world.def(), PF_PixelFormat_INVALID, MODE_COLOR);
    DrawPalette(world.def(), 0, MODE_COLOR);
    EXPECT_EQ(world.Pixel8(0, 0).red, 9);
    World empty = World::WithoutPixels(2, 2, Depth::Eight);
    DrawPalette(empty.def(), empty.format(), MODE_COLOR); // must not write through null
}

} // namespace
