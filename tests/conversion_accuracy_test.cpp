// The render tool's conversion of YUV video to RGB, against an exact
// conversion of the same samples in double precision: each frame's mean
// colour, as the effect draws it at 16 bits, stays within a tenth of an 8-bit
// level of the mean of the exact pixels, each clipped to the RGB cube and
// rounded to the layer's values as the tool stores them (8-bit footage to 8
// bits, then widened; deeper footage to the host's 16-bit scale). A
// conversion biased in its rounding (libswscale without its accurate
// rounding is off by about a whole level), or reading the wrong matrix or
// range, or clipping out-of-gamut colours any other way, is far outside that.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>

using fixtures::Yuv;

namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;
constexpr int FRAMES = 6;
constexpr double HOST_WHITE = 32768.0; // the host's 16-bit scale
constexpr double LEVELS = 255.0;       // an 8-bit level, the unit of the tolerance
constexpr int UNTAGGED = 2;
constexpr int BT709 = 1;
constexpr int BT601 = 6;

// Luma and chroma weights of a colour matrix.
struct Matrix {
    double kr;
    double kb;
};
constexpr Matrix REC601{0.299, 0.114};
constexpr Matrix REC709{0.2126, 0.0722};

// Each frame's chroma, as fractions of the chroma range around its middle:
// neutral, strong colours, and ones that push pixels past the RGB cube. The
// same all over the frame, so that where chroma is subsampled it is the
// same wherever its samples are taken to sit.
constexpr std::array<std::array<double, 2>, FRAMES> CHROMA{{
    {0.0, 0.0},
    {-0.45, 0.45},
    {0.45, -0.45},
    {-0.3, 0.1},
    {0.5, 0.5},
    {-0.5, -0.5},
}};

// A hash of the pixel and a channel: in no pattern a conversion could favour.
int CodeAt(int64_t frame, int x, int y, int channel, int max_code)
{
    const auto u = [](int64_t value) { return static_cast<uint32_t>(value); };
    uint32_t h =
        u(frame) * 73856093u ^ u(x) * 19349663u ^ u(y) * 83492791u ^ u(channel) * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995;
    h ^= h >> 15;
    return static_cast<int>(h % static_cast<uint32_t>(max_code + 1));
}

struct Case {
    const char* name;
    fixtures::YuvVideo video;
    int bits;
    Matrix matrix;
    bool chroma_per_pixel; // 4:4:4 only: chroma as random as luma
};

// Luma over the whole code range (studio black and white and past them);
// chroma from the frame's row of CHROMA, or random.
Yuv SampleAt(const Case& c, int64_t frame, int x, int y)
{
    const int max_code = (1 << c.bits) - 1;
    const int luma = CodeAt(frame, x, y, 0, max_code);
    if (c.chroma_per_pixel) {
        return {luma, CodeAt(frame, x, y, 1, max_code), CodeAt(frame, x, y, 2, max_code)};
    }
    const double middle = 1 << (c.bits - 1);
    const double range = c.video.full_range ? max_code : 224.0 * (1 << (c.bits - 8));
    const auto& chroma = CHROMA[static_cast<size_t>(frame)];
    const auto code = [&](double fraction) {
        return std::clamp(static_cast<int>(std::lround(middle + fraction * range)), 0, max_code);
    };
    return {luma, code(chroma[0]), code(chroma[1])};
}

// A channel in 0..1 as the layer holds it, in 0..1: 8-bit footage converted
// to 8 bits and widened to the host's 16-bit scale, deeper footage straight
// to that scale, each rounded to nearest.
double AsStored(double value, int bits)
{
    if (bits == 8) {
        const auto eight = static_cast<int>(std::lround(value * 255.0));
        return ((eight * 32768 + 127) / 255) / HOST_WHITE;
    }
    return std::round(value * HOST_WHITE) / HOST_WHITE;
}

// The frame's mean red, green and blue in 0..1, each pixel converted in
// double precision, clipped to the RGB cube and stored as the layer holds it.
std::array<double, 3> ExactMean(const Case& c, int64_t frame)
{
    const double scale = 1 << (c.bits - 8);
    const double max_code = (1 << c.bits) - 1;
    const bool full = c.video.full_range;
    const double kr = c.matrix.kr;
    const double kb = c.matrix.kb;
    const double kg = 1.0 - kr - kb;
    std::array<double, 3> sum{};
    for (int y = 0; y < c.video.height; ++y) {
        for (int x = 0; x < c.video.width; ++x) {
            const Yuv s = SampleAt(c, frame, x, y);
            const double luma = full ? s.y / max_code : (s.y - 16.0 * scale) / (219.0 * scale);
            const double half = full ? (max_code + 1) / 2.0 : 128.0 * scale;
            const double range = full ? max_code : 224.0 * scale;
            const double cb = (s.u - half) / range;
            const double cr = (s.v - half) / range;
            const std::array<double, 3> rgb{luma + 2.0 * (1.0 - kr) * cr,
                                            luma - 2.0 * kb * (1.0 - kb) / kg * cb -
                                                2.0 * kr * (1.0 - kr) / kg * cr,
                                            luma + 2.0 * (1.0 - kb) * cb};
            for (size_t i = 0; i < 3; ++i) {
                sum[i] += AsStored(std::clamp(rgb[i], 0.0, 1.0), c.bits);
            }
        }
    }
    for (double& channel : sum) {
        channel /= c.video.width * c.video.height;
    }
    return sum;
}

class ConversionAccuracyTest : public ToolFolderTest {};

TEST_F(ConversionAccuracyTest, FrameMeansMatchAnExactConversionOfTheSameSamples)
{
    constexpr double TOLERANCE = 0.1; // of an 8-bit level
    const Case cases[] = {
        {"untagged.mkv", {"yuv420p", WIDTH, HEIGHT, UNTAGGED, false}, 8, REC601, false},
        {"untagged_hd.mkv", {"yuv420p", WIDTH, 720, UNTAGGED, false}, 8, REC709, false},
        {"bt709.mkv", {"yuv420p", WIDTH, HEIGHT, BT709, false}, 8, REC709, false},
        {"full.mkv", {"yuv420p", WIDTH, HEIGHT, BT601, true}, 8, REC601, false},
        {"422.mkv", {"yuv422p", WIDTH, HEIGHT, BT601, false}, 8, REC601, false},
        {"444.mkv", {"yuv444p", WIDTH, HEIGHT, BT709, false}, 8, REC709, true},
        {"444_full.mkv", {"yuv444p", WIDTH, HEIGHT, BT601, true}, 8, REC601, true},
        {"deep.mkv", {"yuv420p10le", WIDTH, HEIGHT, BT709, false}, 10, REC709, false},
        {"deep444.mkv", {"yuv444p12le", WIDTH, HEIGHT, BT601, true}, 12, REC601, true},
    };
    for (const Case& c : cases) {
        fixtures::WriteYuvVideo(dir_ / c.name, c.video, FRAMES, [&c](int64_t frame, int x, int y) {
            return SampleAt(c, frame, x, y);
        });
        const ToolRun run =
            RunRender({c.name, "-o", "palette.png", "--depth", "16", "--colors", "palette.csv"});
        ASSERT_EQ(run.exit_code, 0) << c.name << "\n" << run.err;
        std::ifstream csv(dir_ / "palette.csv");
        std::string line;
        std::getline(csv, line);
        double worst = 0.0;
        for (int64_t frame = 0; frame < FRAMES; ++frame) {
            ASSERT_TRUE(std::getline(csv, line)) << c.name;
            std::array<int, 3> drawn{};
            ASSERT_EQ(std::sscanf(line.c_str(), "%*d,%d,%d,%d", &drawn[0], &drawn[1], &drawn[2]),
                      3);
            const std::array<double, 3> exact = ExactMean(c, frame);
            for (size_t i = 0; i < 3; ++i) {
                const double error = std::abs(drawn[i] / HOST_WHITE - exact[i]) * LEVELS;
                worst = std::max(worst, error);
                EXPECT_LE(error, TOLERANCE)
                    << c.name << " frame " << frame << " channel " << i << ": drawn "
                    << drawn[i] / HOST_WHITE * LEVELS << ", exact " << exact[i] * LEVELS;
            }
        }
        RecordProperty(std::string("worst_error_") + c.name, std::to_string(worst));
    }
}

} // namespace
