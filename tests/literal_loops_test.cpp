// The plug-in's sampling and drawing against the literal column-by-column
// loops: on random layers and tables, across sizes that cut the plug-in's
// strips and chunks unevenly, both depths, both modes and padded rows, the
// stored colour and every output byte must be the same, bit for bit.
#include "band_sums16.h"
#include "column_sums8.h"
#include "draw.h"
#include "frame_table.h"
#include "literal_palette.h"
#include "plugin_ids.h"
#include "random_world.h"
#include "sample.h"
#include "test_support.h"
#include "world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using host::Depth;
using host::World;

namespace {

struct Shape {
    int32_t width;
    int32_t height;
    int32_t padding; // bytes after every row; odd ones leave 16-bit pixels unaligned
};

std::string Describe(const Shape& shape, Depth depth)
{
    return std::to_string(shape.width) + "x" + std::to_string(shape.height) + " +" +
           std::to_string(shape.padding) + (depth == Depth::Eight ? " 8-bit" : " 16-bit");
}

// Channels over the whole 16-bit range, past white, as a host may send them.
World RandomLayer(const Shape& shape, Depth depth, std::mt19937& random)
{
    return RandomWorld(shape.width, shape.height, shape.padding, depth, ChannelRange::Whole,
                       random);
}

// Colours as averages give them (0..1, up to 2 for 16-bit channels past
// white), with exact whites, blacks and halves among them.
void FillTableAtRandom(std::mt19937& random)
{
    std::uniform_real_distribution<float> level(0.0f, 2.0f);
    const float exact[] = {0.0f, 0.5f, 1.0f, 1.0f / 255.0f};
    std::uniform_int_distribution<int> pick(0, 7);
    for (FrameColor& entry : FrameColorTable) {
        float channels[3];
        for (float& channel : channels) {
            const int choice = pick(random);
            channel = choice < 4 ? exact[choice] : level(random);
        }
        entry = FrameColor{channels[0], channels[1], channels[2]};
    }
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every pixel's four channels, in row order.
std::vector<uint16_t> Channels(const World& world)
{
    std::vector<uint16_t> channels;
    for (int32_t y = 0; y < world.height(); ++y) {
        for (int32_t x = 0; x < world.width(); ++x) {
            if (world.depth() == Depth::Eight) {
                const PF_Pixel p = world.Pixel8(x, y);
                channels.insert(channels.end(), {p.alpha, p.red, p.green, p.blue});
            } else {
                const PF_Pixel16 p = world.Pixel16(x, y);
                channels.insert(channels.end(), {p.alpha, p.red, p.green, p.blue});
            }
        }
    }
    return channels;
}

// 8-bit layers: strips of 16 columns, cut short at the right edge; tall
// layers narrow the strips' column groups (past 2304 rows) and the strips
// themselves (past 4096 rows), and the tallest are walked in place (past
// 65536 rows). 16-bit layers: bands of 128 columns, cut short at the right.
const Shape SAMPLED_SHAPES[] = {
    {1, 1, 0},     {3, 5, 2},     {7, 1, 0},     {16, 9, 0},   {17, 9, 6},   {31, 33, 10},
    {67, 13, 4},   {129, 7, 0},   {257, 3, 2},   {5, 2305, 0}, {9, 2400, 6}, {3, 4097, 2},
    {17, 4609, 0}, {2, 32769, 0}, {1, 65537, 0}, {13, 11, 3},  {129, 5, 7},  {3, 4097, 1},
};

// The layer from column `first` on: the same rows, starting `first` pixels
// in, so that the layer's pixel (0, 0) lies anywhere within a cache line.
PF_EffectWorld ViewFrom(const World& world, int32_t first)
{
    PF_EffectWorld view = *world.def();
    view.data = static_cast<unsigned char*>(view.data) +
                static_cast<int64_t>(first) * host::PixelSize(world.depth());
    view.width -= first;
    return view;
}

void ExpectSameSample(const PF_EffectWorld& layer, PF_PixelFormat format, const std::string& what)
{
    std::vector<int32_t> fast_columns;
    std::vector<int32_t> literal_columns;
    const SampleResult fast =
        SampleAverageColor(&layer, format, true, CollectColumn, &fast_columns);
    const SampleResult literal =
        SampleAverageColorLiteral(&layer, format, true, CollectColumn, &literal_columns);
    EXPECT_TRUE(SameBits(fast.average.red, literal.average.red)) << what;
    EXPECT_TRUE(SameBits(fast.average.green, literal.average.green)) << what;
    EXPECT_TRUE(SameBits(fast.average.blue, literal.average.blue)) << what;
    EXPECT_EQ(fast.count, literal.count) << what;
    EXPECT_EQ(fast_columns, literal_columns) << what;
}

TEST(LiteralLoops, SamplingGivesTheSameColourBitForBit)
{
    std::mt19937 random(20261215);
    for (const Depth depth : {Depth::Eight, Depth::Sixteen}) {
        for (const Shape& shape : SAMPLED_SHAPES) {
            const World layer = RandomLayer(shape, depth, random);
            for (const int32_t first : {0, 1, 2, 3, 5, 8, 13}) {
                if (first < shape.width) {
                    ExpectSameSample(ViewFrom(layer, first), layer.format(),
                                     Describe(shape, depth) + " from column " +
                                         std::to_string(first));
                }
            }
        }
    }
}

// The sums themselves, before they are averaged and rounded to float: the
// 8-bit strips and the 16-bit integer bands give the literal 64-bit sums.
TEST(LiteralLoops, FastSumsAreTheLiteralSumsBitForBit)
{
    std::mt19937 random(1215);
    for (const Depth depth : {Depth::Eight, Depth::Sixteen}) {
        for (const Shape& shape : SAMPLED_SHAPES) {
            const World layer = RandomLayer(shape, depth, random);
            const PF_EffectWorld* def = layer.def();
            const LayerBytes bytes{static_cast<const unsigned char*>(def->data), def->rowbytes,
                                   def->width, def->height};
            std::vector<int32_t> columns;
            ChannelSums fast{0.0, 0.0, 0.0};
            if (depth == Depth::Eight) {
                if (!FitsStrips8(bytes)) {
                    continue;
                }
                fast = SumColumns8(bytes, CollectColumn, &columns);
            } else {
                ASSERT_TRUE(SumsExact16(bytes));
                const ChannelSums units = SumBands16(bytes, CollectColumn, &columns);
                fast =
                    ChannelSums{units.red / 32768.0, units.green / 32768.0, units.blue / 32768.0};
            }
            const ChannelSums literal = SumChannelsLiteral(def, layer.format());
            const std::string what = Describe(shape, depth);
            EXPECT_TRUE(SameBits(fast.red, literal.red)) << what;
            EXPECT_TRUE(SameBits(fast.green, literal.green)) << what;
            EXPECT_TRUE(SameBits(fast.blue, literal.blue)) << what;
            std::vector<int32_t> every_column(static_cast<size_t>(shape.width));
            for (int32_t x = 0; x < shape.width; ++x) {
                every_column[static_cast<size_t>(x)] = x;
            }
            EXPECT_EQ(columns, every_column) << what;
        }
    }
}

// Rows are painted 16 bytes at a time, then pixel by pixel; columns past
// the table, from 30001 on, are black.
const Shape DRAWN_SHAPES[] = {
    {1, 1, 0},     {3, 5, 2},     {5, 3, 6},     {33, 7, 10}, {2049, 2, 2}, {4097, 3, 0},
    {30001, 1, 4}, {30002, 2, 0}, {30037, 2, 6}, {33, 5, 3},  {4097, 2, 1},
};

TEST(LiteralLoops, DrawingGivesTheSameOutputBitForBit)
{
    std::mt19937 random(1215);
    FillTableAtRandom(random);
    for (const Depth depth : {Depth::Eight, Depth::Sixteen}) {
        for (const int32_t mode : {MODE_COLOR, MODE_LUMINANCE}) {
            for (const Shape& shape : DRAWN_SHAPES) {
                World fast = RandomLayer(shape, depth, random);
                World literal(shape.width, shape.height, depth, shape.padding);
                for (int32_t y = 0; y < shape.height; ++y) {
                    for (int32_t x = 0; x < shape.width; ++x) {
                        if (depth == Depth::Eight) {
                            literal.SetPixel8(x, y, fast.Pixel8(x, y));
                        } else {
                            literal.SetPixel16(x, y, fast.Pixel16(x, y));
                        }
                    }
                }
                DrawPalette(fast.def(), fast.format(), mode);
                DrawPaletteLiteral(literal.def(), literal.format(), mode);
                const std::string what = Describe(shape, depth) + " mode " + std::to_string(mode);
                EXPECT_TRUE(Channels(fast) == Channels(literal)) << what;
                EXPECT_TRUE(fast.GuardsIntact()) << what;
            }
        }
    }
    ClearFrameColorTable();
}

} // namespace
