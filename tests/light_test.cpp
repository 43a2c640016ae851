// What the render tool does to the footage's light: HDR footage (PQ and HLG)
// tone-mapped to SDR, so that colours come back as their SDR values and
// highlights roll off to white; SDR footage left as it is; and --linear, in
// which the effect averages light rather than code values.
//
// The HDR footage is made here, in double precision, from known SDR colours
// placed in HDR as BT.2408 places them (display light: the colour as a
// BT.1886 display shows it, its white at HDR reference white, 203 cd/m²,
// in BT.2020's primaries), and stored losslessly at 10 bits.
#include "pq_signal.h"
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using fixtures::Yuv;

namespace {

constexpr int WIDTH = 32;
constexpr int HEIGHT = 16;
// FFmpeg's tags.
constexpr int PQ = 16;
constexpr int HLG = 18;
constexpr int BT709 = 1;
constexpr int BT2020_TRANSFER = 14;
constexpr int BT2020 = 9; // primaries, and the matrix (non-constant luminance)
constexpr int UNTAGGED = 2;

constexpr double REFERENCE_WHITE = 203.0; // cd/m²
constexpr double HLG_DISPLAY_PEAK = 1000.0;
constexpr double DISPLAY_GAMMA = 2.4; // BT.1886
constexpr double HOST_WHITE = 32768.0;
constexpr int LEVEL16 = 129; // an 8-bit level on the host's 16-bit scale, rounded up

// BT.2020 light in cd/m², red, green and blue.
using Light = std::array<double, 3>;
using Signal = std::array<double, 3>; // R'G'B', 0..1

// BT.2087's matrix from BT.709's linear red, green and blue to BT.2020's.
constexpr double TO_BT2020[3][3] = {
    {0.6274, 0.3293, 0.0433}, {0.0691, 0.9195, 0.0114}, {0.0164, 0.0880, 0.8956}};
// Luminance weights of BT.2020 and BT.709.
constexpr std::array<double, 3> BT2020_WEIGHTS{0.2627, 0.6780, 0.0593};
constexpr std::array<double, 3> BT709_WEIGHTS{0.2126, 0.7152, 0.0722};

double Dot(const std::array<double, 3>& weights, const std::array<double, 3>& values)
{
    return weights[0] * values[0] + weights[1] * values[1] + weights[2] * values[2];
}

// The SDR colour shown by a BT.1886 display with its white at reference white.
Light AtReferenceWhite(Rgb sdr)
{
    const std::array<double, 3> linear{std::pow(sdr.red / 255.0, DISPLAY_GAMMA),
                                       std::pow(sdr.green / 255.0, DISPLAY_GAMMA),
                                       std::pow(sdr.blue / 255.0, DISPLAY_GAMMA)};
    Light light{};
    for (size_t i = 0; i < 3; ++i) {
        for (size_t k = 0; k < 3; ++k) {
            light[i] += TO_BT2020[i][k] * linear[k];
        }
        light[i] *= REFERENCE_WHITE;
    }
    return light;
}

Light Grey(double nits)
{
    return {nits, nits, nits};
}

// BT.2100's HLG OETF, of scene light in 0..1.
double HlgOetf(double e)
{
    const double a = 0.17883277;
    const double b = 1 - 4 * a;
    const double c = 0.5 - a * std::log(4 * a);
    return e <= 1.0 / 12 ? std::sqrt(3 * e) : a * std::log(12 * e - b) + c;
}

// The PQ signal of display light.
Signal PqSignal(const Light& light)
{
    return {fixtures::PqSignalOf(light[0]), fixtures::PqSignalOf(light[1]),
            fixtures::PqSignalOf(light[2])};
}

// The HLG signal of display light on HLG's nominal 1000 cd/m² display:
// BT.2100's inverse OOTF (system gamma 1.2, on the luminance), then the OETF.
// Light past the display's peak is its peak.
Signal HlgSignal(const Light& light)
{
    const double gamma = 1.2;
    Light display{};
    for (size_t i = 0; i < 3; ++i) {
        display[i] = std::min(light[i] / HLG_DISPLAY_PEAK, 1.0);
    }
    const double luminance = Dot(BT2020_WEIGHTS, display);
    const double scale = luminance > 0 ? std::pow(luminance, (1 - gamma) / gamma) : 0;
    return {HlgOetf(display[0] * scale), HlgOetf(display[1] * scale), HlgOetf(display[2] * scale)};
}

// R'G'B' as BT.2020's Y'CbCr, 10 bits, studio range.
Yuv Bt2020Codes(const Signal& signal)
{
    const double y = Dot(BT2020_WEIGHTS, signal);
    const double cb = (signal[2] - y) / (2 * (1 - BT2020_WEIGHTS[2]));
    const double cr = (signal[0] - y) / (2 * (1 - BT2020_WEIGHTS[0]));
    const auto code = [](double value) {
        return std::clamp(static_cast<int>(std::lround(value)), 0, 1023);
    };
    return {code(64 + 876 * y), code(512 + 896 * cb), code(512 + 896 * cr)};
}

struct Transfer {
    const char* name;
    int tag;
    Signal (*signal)(const Light&);
};
constexpr Transfer TRANSFERS[] = {{"PQ", PQ, PqSignal}, {"HLG", HLG, HlgSignal}};

// One frame of each light, tagged with the transfer and BT.2020.
void WriteHdrClip(const std::filesystem::path& path, const Transfer& transfer,
                  const std::vector<Light>& frames)
{
    fixtures::WriteYuvVideo(
        path, {"yuv420p10le", WIDTH, HEIGHT, BT2020, false, transfer.tag, BT2020},
        static_cast<int64_t>(frames.size()), [&](int64_t frame, int, int) {
            return Bt2020Codes(transfer.signal(frames[static_cast<size_t>(frame)]));
        });
}

// The channel's SDR value, 0..1, decoded to linear light as BT.1886 does.
double Decoded(int value, double white)
{
    return std::pow(value / white, DISPLAY_GAMMA);
}

class LightTest : public ToolFolderTest {
  protected:
    std::vector<Rgb> Palette(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"-o", "palette.png", "--colors", "palette.csv"});
        const ToolRun run = RunRender(all);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return CsvColors(dir_ / "palette.csv");
    }
};

// Colours at or below reference white come back as their SDR values, a
// 1000 cd/m² highlight as white; --hdr as-is lends the coded signal, as if
// it were SDR: washed out.
TEST_F(LightTest, HdrFootageComesBackAsItsSdrColours)
{
    const struct {
        const char* what;
        Light light;
        Rgb sdr;       // what the default gives
        int tolerance; // 8-bit levels
    } frames[] = {
        {"orange", AtReferenceWhite({224, 112, 32}), {224, 112, 32}, 3},
        {"reference white", AtReferenceWhite({255, 255, 255}), {255, 255, 255}, 3},
        {"grey", AtReferenceWhite({128, 128, 128}), {128, 128, 128}, 3},
        {"sky blue", AtReferenceWhite({70, 130, 210}), {70, 130, 210}, 3},
        {"skin", AtReferenceWhite({225, 172, 140}), {225, 172, 140}, 3},
        {"dark brown", AtReferenceWhite({40, 28, 18}), {40, 28, 18}, 3},
        {"near black", AtReferenceWhite({10, 8, 6}), {10, 8, 6}, 3},
        {"1000 cd/m² white", Grey(1000), {255, 255, 255}, 0},
        {"4000 cd/m² white", Grey(4000), {255, 255, 255}, 0},
    };
    std::vector<Light> lights;
    for (const auto& frame : frames) {
        lights.push_back(frame.light);
    }
    for (const Transfer& transfer : TRANSFERS) {
        const std::string clip = std::string(transfer.name) + ".mkv";
        WriteHdrClip(dir_ / clip, transfer, lights);
        const std::vector<Rgb> tone_mapped = Palette({clip});
        const std::vector<Rgb> as_is = Palette({clip, "--hdr", "as-is"});
        ASSERT_EQ(tone_mapped.size(), std::size(frames)) << transfer.name;
        ASSERT_EQ(as_is.size(), std::size(frames)) << transfer.name;
        for (size_t i = 0; i < std::size(frames); ++i) {
            SCOPED_TRACE(std::string(transfer.name) + " " + frames[i].what);
            EXPECT_LE(Distance(tone_mapped[i], frames[i].sdr), frames[i].tolerance)
                << tone_mapped[i];
            const Signal coded = transfer.signal(frames[i].light);
            const Rgb signal{static_cast<int>(std::lround(coded[0] * 255)),
                             static_cast<int>(std::lround(coded[1] * 255)),
                             static_cast<int>(std::lround(coded[2] * 255))};
            EXPECT_LE(Distance(as_is[i], signal), 1) << as_is[i];
        }
    }
}

// At 16 bits: light above reference white rises smoothly to white at
// 1000 cd/m², neither clipped at reference white nor greyed.
TEST_F(LightTest, HdrHighlightsRollOffSmoothlyToWhite)
{
    const double nits[] = {100, 203, 250, 300, 400, 600, 800, 1000};
    std::vector<Light> lights;
    for (const double n : nits) {
        lights.push_back(Grey(n));
    }
    for (const Transfer& transfer : TRANSFERS) {
        SCOPED_TRACE(transfer.name);
        const std::string clip = std::string(transfer.name) + ".mkv";
        WriteHdrClip(dir_ / clip, transfer, lights);
        const std::vector<Rgb> greys = Palette({clip, "--depth", "16"});
        ASSERT_EQ(greys.size(), std::size(nits));
        const double dim = std::pow(nits[0] / REFERENCE_WHITE, 1 / DISPLAY_GAMMA) * HOST_WHITE;
        EXPECT_NEAR(greys.front().green, dim, 3 * LEVEL16) << "below reference white";
        EXPECT_EQ(greys.back(), (Rgb{32768, 32768, 32768}));
        for (size_t i = 1; i < greys.size(); ++i) {
            EXPECT_GT(greys[i].green, greys[i - 1].green) << nits[i] << " cd/m²";
        }
    }
}

// BT.2020 colours that BT.709 cannot show keep their luminance and hue (the
// order of their channels), losing saturation only: clipping the negative
// channel would brighten them by a fifth to a third.
TEST_F(LightTest, WideGamutColoursComeInsideBt709WithTheirLuminance)
{
    const struct {
        const char* what;
        Light light;
        size_t brightest; // channel, as BT.709 has them before they are brought inside
        size_t darkest;
    } frames[] = {
        {"BT.2020 green", {0, 0.5 * REFERENCE_WHITE, 0}, 1, 0},
        {"BT.2020 red", {0.5 * REFERENCE_WHITE, 0, 0}, 0, 1},
        {"BT.2020 cyan", {0, 0.4 * REFERENCE_WHITE, 0.4 * REFERENCE_WHITE}, 1, 0},
    };
    std::vector<Light> lights;
    for (const auto& frame : frames) {
        lights.push_back(frame.light);
    }
    for (const Transfer& transfer : TRANSFERS) {
        const std::string clip = std::string("wide_") + transfer.name + ".mkv";
        WriteHdrClip(dir_ / clip, transfer, lights);
        const std::vector<Rgb> colors = Palette({clip, "--depth", "16"});
        ASSERT_EQ(colors.size(), std::size(frames)) << transfer.name;
        for (size_t i = 0; i < std::size(frames); ++i) {
            SCOPED_TRACE(std::string(transfer.name) + " " + frames[i].what);
            const std::array<double, 3> linear{Decoded(colors[i].red, HOST_WHITE),
                                               Decoded(colors[i].green, HOST_WHITE),
                                               Decoded(colors[i].blue, HOST_WHITE)};
            const double expected = Dot(BT2020_WEIGHTS, frames[i].light) / REFERENCE_WHITE;
            EXPECT_NEAR(Dot(BT709_WEIGHTS, linear), expected, 0.02 * expected) << colors[i];
            const std::array<int, 3> drawn{colors[i].red, colors[i].green, colors[i].blue};
            EXPECT_EQ(static_cast<size_t>(std::ranges::max_element(drawn) - drawn.begin()),
                      frames[i].brightest);
            EXPECT_EQ(static_cast<size_t>(std::ranges::min_element(drawn) - drawn.begin()),
                      frames[i].darkest);
        }
    }
}

// HLG's signal may overshoot its 1.0 (studio-range codes up to 1019): light
// past the display's peak, which is white.
TEST_F(LightTest, HlgOvershootIsWhite)
{
    fixtures::WriteYuvVideo(dir_ / "overshoot.mkv",
                            {"yuv420p10le", WIDTH, HEIGHT, BT2020, false, HLG, BT2020}, 1,
                            [](int64_t, int, int) {
                                return Yuv{1019, 512, 512};
                            });
    const struct {
        const char* depth;
        int white;
    } cases[] = {{"8", 255}, {"16", 32768}};
    for (const auto& c : cases) {
        const std::vector<Rgb> colors = Palette({"overshoot.mkv", "--depth", c.depth});
        ASSERT_EQ(colors.size(), 1u) << c.depth;
        EXPECT_EQ(colors[0], (Rgb{c.white, c.white, c.white})) << c.depth;
    }
}

// SDR footage, tagged or not, and deep or not, gives the same palette
// bytes whatever --hdr says.
TEST_F(LightTest, SdrFootageIsUntouchedByHdrHandling)
{
    const struct {
        const char* name;
        fixtures::YuvVideo video;
    } clips[] = {
        {"untagged.mkv", {"yuv420p", WIDTH, HEIGHT, UNTAGGED, false}},
        {"bt709.mkv", {"yuv420p10le", WIDTH, HEIGHT, BT709, false, BT709, BT709}},
        {"bt2020.mkv", {"yuv420p10le", WIDTH, HEIGHT, BT2020, false, BT2020_TRANSFER, BT2020}},
    };
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.name);
        const int max = clip.video.pixel_format == "yuv420p" ? 255 : 1023;
        fixtures::WriteYuvVideo(
            dir_ / clip.name, clip.video, 4, [max](int64_t frame, int x, int y) {
                return Yuv{static_cast<int>((x * 37 + y * 11 + frame * 101) % (max + 1)),
                           static_cast<int>((x * 5 + frame * 60) % (max + 1)),
                           static_cast<int>((y * 9 + frame * 30) % (max + 1))};
            });
        for (const char* hdr : {"sdr", "as-is"}) {
            for (const char* depth : {"8", "16"}) {
                const std::string png = std::string(hdr) + depth + ".png";
                const ToolRun run = RunRender({clip.name, "-o", png, "--hdr", hdr, "--depth", depth,
                                               "--colors", png + ".csv"});
                ASSERT_EQ(run.exit_code, 0) << run.err;
            }
        }
        for (const char* depth : {"8", "16"}) {
            const std::string sdr = std::string("sdr") + depth + ".png";
            const std::string as_is = std::string("as-is") + depth + ".png";
            EXPECT_EQ(Slurp(dir_ / sdr), Slurp(dir_ / as_is)) << depth;
            EXPECT_EQ(Slurp(dir_ / (sdr + ".csv")), Slurp(dir_ / (as_is + ".csv"))) << depth;
        }
    }
}

// A checkerboard of single pixels: the effect averages what it is lent, the
// coded values by default (black and white: 127, the grey of a fifth of the
// light) and light with --linear (188, the grey of half the light). Flat
// greys come back as themselves either way, and darks apart from black:
// 8-bit linear layers would round 2 and 4 to black.
TEST_F(LightTest, LinearAveragesLightRatherThanCodeValues)
{
    // An image sequence (converted by libswscale) or 4:4:4 video (by zimg).
    const auto board = [this](int low, int high, bool video) {
        const auto at = [low, high](int x, int y) { return (x + y) % 2 == 0 ? low : high; };
        if (video) {
            fixtures::WriteYuvVideo(dir_ / "board.mkv", {"yuv444p", WIDTH, HEIGHT, BT709, true}, 1,
                                    [at](int64_t, int x, int y) {
                                        return Yuv{at(x, y), 128, 128};
                                    });
            return std::string("board.mkv");
        }
        fixtures::WritePngSequence(dir_ / "board_%02d.png", 0, 1, WIDTH, HEIGHT,
                                   [at](int64_t, int x, int y) {
                                       const int v = at(x, y);
                                       return Rgb{v, v, v};
                                   });
        return std::string("board_%02d.png");
    };
    const struct {
        const char* what;
        int low;
        int high;
        bool video;
        int coded8; // without --linear, 8 and 16 bits
        int coded16;
        int linear8; // with it
        int linear16;
    } cases[] = {
        {"black and white", 0, 255, false, 127, 16384, 188, 24096},
        {"black and white video", 0, 255, true, 127, 16384, 188, 24096},
        {"flat grey", 128, 128, false, 128, 16448, 128, 16448},
        {"flat grey video", 128, 128, true, 128, 16448, 128, 16448},
        {"darks", 2, 4, false, 3, 386, 3, 387},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string footage = board(c.low, c.high, c.video);
        const struct {
            std::vector<std::string> args;
            int expected;
            int tolerance;
        } runs[] = {
            {{"--depth", "8"}, c.coded8, 0},
            {{"--depth", "16"}, c.coded16, 1},
            {{"--depth", "8", "--linear"}, c.linear8, 0},
            {{"--depth", "16", "--linear"}, c.linear16, 2},
        };
        for (const auto& run : runs) {
            std::vector<std::string> args{footage};
            args.insert(args.end(), run.args.begin(), run.args.end());
            SCOPED_TRACE(args.back());
            const std::vector<Rgb> colors = Palette(args);
            ASSERT_EQ(colors.size(), 1u);
            EXPECT_LE(Distance(colors[0], {run.expected, run.expected, run.expected}),
                      run.tolerance)
                << colors[0];
        }
    }
}

// --verbose says what is done to the light.
TEST_F(LightTest, VerboseSaysWhatIsDoneToTheLight)
{
    WriteHdrClip(dir_ / "pq.mkv", TRANSFERS[0], {Grey(REFERENCE_WHITE)});
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"pq.mkv"}, "PQ (SMPTE ST 2084), tone-mapped to SDR BT.709"},
        {{"pq.mkv", "--hdr", "as-is"}, "PQ (SMPTE ST 2084), lent as coded (--hdr as-is)"},
        {{"pq.mkv", "--linear"}, "frames decoded with the sRGB curve and lent at 16 bits"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "palette.png", "--verbose"});
        const ToolRun run = RunRender(args);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    }
}

} // namespace
