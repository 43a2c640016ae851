// --crop: the picture inside black bars found in the footage (auto) or
// named, lent to the effect alone; and without --crop, the warning that a
// first frame with bars gives.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using fixtures::Image;
using fixtures::ReadPng;
using fixtures::Yuv;

namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;
constexpr int BAR = 8; // rows or columns of each bar
constexpr int FRAMES = 40;
constexpr int LOSSY_FRAMES = 120; // keyframes every 12 frames
constexpr int LOSSY_TOLERANCE = 8;
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb ORANGE{224, 112, 32};
constexpr Rgb DARK_BROWN{40, 30, 20}; // dark, but no bar
constexpr Yuv PICTURE_YUV{150, 90, 170};
constexpr Yuv EDGE_YUV{60, 160, 100};
constexpr int UNTAGGED = 2; // FFmpeg's numbers for colour matrices
constexpr int BT709 = 1;
constexpr int HD_HEIGHT = 720; // untagged video this tall is read as BT.709

bool InBars(int x, int y, int rows, int columns)
{
    return y < rows || y >= HEIGHT - rows || x < columns || x >= WIDTH - columns;
}

// Orange inside bars of `rows` and `columns`, from frame `first_lit` on
// (black before).
fixtures::Picture Barred(int rows, int columns, int64_t first_lit = 0)
{
    return [=](int64_t frame, int x, int y) {
        return frame < first_lit || InBars(x, y, rows, columns) ? BLACK : ORANGE;
    };
}

// Orange with edges as wide as bars that are dark in every frame, or black
// in the first half of the frames only (a dark scene, then a bright one).
fixtures::Picture DarkEdges(bool black_at_first)
{
    return [=](int64_t frame, int x, int y) {
        if (!InBars(x, y, BAR, BAR)) {
            return ORANGE;
        }
        if (black_at_first) {
            return frame < FRAMES / 2 ? BLACK : ORANGE;
        }
        return DARK_BROWN;
    };
}

// Studio-range YUV with a pillarbox of noisy black (16 and a little more,
// chroma about neutral) around a picture of PICTURE_YUV.
Yuv NoisyPillarbox(int64_t frame, int x, int y)
{
    if (x < BAR || x >= WIDTH - BAR) {
        return {16 + static_cast<int>((x * 7 + y * 3 + frame) % 4), 127 + (x + y) % 3,
                127 + (x + 2 * y) % 3};
    }
    return PICTURE_YUV;
}

// A 2.39:1 film in a 960x540 frame (bars of 70 rows above, 68 below) that
// opens on a second of black, its only other keyframe where the picture
// starts; lossless x264 in 4:4:4, its chroma smeared three rows into the
// bars as upsampling from 4:2:0 leaves it, beside luma that is black there.
constexpr int WIDE_WIDTH = 960;
constexpr int WIDE_HEIGHT = 540;
constexpr int WIDE_TOP = 70;
constexpr int WIDE_ROWS = 402;
constexpr int WIDE_BLACK_FRAMES = 25;
constexpr int WIDE_FRAMES = 50;
constexpr int SMEARED_ROWS = 3;

Yuv WidePicture(int64_t frame, int x, int y)
{
    return {60 + static_cast<int>((x * 3 + y + frame * 7) % 150),
            64 + static_cast<int>((x / 40 * 23 + frame) % 128), 200 - (x / 30 * 17) % 128};
}

Yuv OpensOnBlackWide(int64_t frame, int x, int y)
{
    const int bottom = WIDE_TOP + WIDE_ROWS;
    if (frame < WIDE_BLACK_FRAMES) {
        return {16, 128, 128};
    }
    if (y >= WIDE_TOP && y < bottom) {
        return WidePicture(frame, x, y);
    }
    const int edge = y < WIDE_TOP ? WIDE_TOP : bottom - 1;
    const int away = y < WIDE_TOP ? WIDE_TOP - y : y - edge; // 1 next to the edge
    const int smear = std::max(SMEARED_ROWS + 1 - away, 0);
    const Yuv edge_color = WidePicture(frame, x, edge);
    return {16, 128 + (edge_color.u - 128) * smear / (SMEARED_ROWS + 1),
            128 + (edge_color.v - 128) * smear / (SMEARED_ROWS + 1)};
}

class CropTest : public ToolFolderTest {
  protected:
    void WriteRaw(const char* name, const fixtures::Picture& picture)
    {
        fixtures::WriteVideo(dir_ / name, {"rawvideo", 25, 1, WIDTH, HEIGHT}, FRAMES, picture);
    }

    void WriteYuv(const char* name, int width, int height, const fixtures::YuvPicture& picture)
    {
        fixtures::WriteYuvVideo(dir_ / name, {"yuv420p", width, height, UNTAGGED, false}, FRAMES,
                                picture);
    }

    // A 2.39:1 picture inside black bars (the rows beside it black, with
    // the picture's chroma smeared in), lossless at 4:4:4, opening on a
    // second of black: keyframes at the first frame and where the picture
    // comes in.
    void WriteOpensOnBlackWide()
    {
        fixtures::WriteYuvVideo(
            dir_ / "opens_on_black_wide.mp4",
            {"yuv444p",
             WIDE_WIDTH,
             WIDE_HEIGHT,
             UNTAGGED,
             false,
             2,
             2,
             {"libx264", "qp=0:forced-idr=1:sc_threshold=0", 250, {WIDE_BLACK_FRAMES}}},
            WIDE_FRAMES, OpensOnBlackWide);
    }

    // The palette's colours of a render that must succeed.
    std::vector<Rgb> Palette(std::vector<std::string> args, std::string* out = nullptr)
    {
        args.insert(args.end(), {"-o", "palette.png", "--colors", "palette.csv"});
        const ToolRun run = RunRender(args);
        EXPECT_EQ(run.exit_code, 0) << args[0] << "\n" << run.err;
        if (out != nullptr) {
            *out = run.out;
        }
        return CsvColors(dir_ / "palette.csv");
    }
};

// --crop auto against footage of every kind of border: the rectangle it
// says it found, and the palette of the picture alone.
TEST_F(CropTest, AutoFindsThePictureInsideBlackBarsAndNothingElse)
{
    WriteRaw("letterbox.nut", Barred(BAR, 0));
    WriteRaw("windowbox.nut", Barred(BAR, BAR));
    WriteRaw("dark_edges.nut", DarkEdges(false));
    WriteRaw("dark_then_bright.nut", DarkEdges(true));
    WriteYuv("pillarbox.mkv", WIDTH, HEIGHT, NoisyPillarbox);
    WriteYuv("picture.mkv", WIDTH - 2 * BAR, HEIGHT, [](int64_t, int, int) { return PICTURE_YUV; });
    // Black for its first half, then letterboxed, with keyframes far apart:
    // lossy, so its black is not exactly black either.
    fixtures::WriteVideo(dir_ / "opens_on_black.mp4", {"mpeg4", 25, 1, WIDTH, HEIGHT}, LOSSY_FRAMES,
                         Barred(BAR, 0, LOSSY_FRAMES / 2));
    // The same as a raw H.264 stream, whose frames have no timestamps to
    // seek by: looked at in a pass through it.
    fixtures::WriteVideo(dir_ / "opens_on_black.h264", {"libx264", 25, 1, WIDTH, HEIGHT}, FRAMES,
                         Barred(BAR, 0, FRAMES / 2));
    WriteOpensOnBlackWide();
    ASSERT_EQ(fixtures::KeyframesOf(dir_ / "opens_on_black_wide.mp4"),
              (std::vector<int64_t>{0, WIDE_BLACK_FRAMES}));
    const std::vector<Rgb> wide_picture =
        Palette({"opens_on_black_wide.mp4", "--crop", "960x402+0+70"});
    const std::vector<Rgb> picture_alone = Palette({"picture.mkv"});
    ASSERT_EQ(picture_alone.size(), static_cast<size_t>(FRAMES));

    const struct {
        const char* footage;
        const char* crop; // as --verbose says it
        std::function<Rgb(int frame)> expected;
        int tolerance;
        int runs = 1; // each the same
    } cases[] = {
        // Its two keyframes are looked at by two readers, one each.
        {"opens_on_black_wide.mp4",
         "960x402+0+70 of 960x540, inside black bars of 70 rows top, 68 bottom",
         [&](int frame) { return wide_picture[static_cast<size_t>(frame)]; }, 0, 5},
        {"letterbox.nut", "64x32+0+8 of 64x48, inside black bars of 8 rows top and bottom",
         [](int) { return ORANGE; }, 0},
        {"windowbox.nut",
         "48x32+8+8 of 64x48, inside black bars of 8 rows top and bottom, 8 columns left and "
         "right",
         [](int) { return ORANGE; }, 0},
        {"pillarbox.mkv", "48x48+8+0 of 64x48, inside black bars of 8 columns left and right",
         [&](int frame) { return picture_alone[static_cast<size_t>(frame)]; }, 0},
        {"opens_on_black.mp4", "64x32+0+8 of 64x48, inside black bars of 8 rows top and bottom",
         [](int frame) { return frame < LOSSY_FRAMES / 2 ? BLACK : ORANGE; }, LOSSY_TOLERANCE},
        {"opens_on_black.h264", "64x32+0+8 of 64x48, inside black bars of 8 rows top and bottom",
         [](int frame) { return frame < FRAMES / 2 ? BLACK : ORANGE; }, LOSSY_TOLERANCE},
        {"dark_edges.nut", "none: --crop auto found no black bars", nullptr, 0},
        {"dark_then_bright.nut", "none: --crop auto found no black bars", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.footage);
        const std::vector<Rgb> whole = Palette({c.footage});
        std::string out;
        const std::vector<Rgb> cropped = Palette({c.footage, "--crop", "auto", "--verbose"}, &out);
        EXPECT_NE(out.find(std::string("\ncrop        ") + c.crop + "\n"), std::string::npos)
            << out;
        for (int run = 1; run < c.runs; ++run) {
            SCOPED_TRACE("run " + std::to_string(run + 1));
            std::string again;
            EXPECT_EQ(Palette({c.footage, "--crop", "auto", "--verbose"}, &again), cropped);
            EXPECT_EQ(again, out);
        }
        ASSERT_EQ(cropped.size(), whole.size());
        for (size_t frame = 0; frame < cropped.size(); ++frame) {
            const Rgb expected =
                c.expected ? c.expected(static_cast<int>(frame)) : whole[frame]; // not cropped
            EXPECT_LE(Distance(cropped[frame], expected), c.tolerance)
                << "frame " << frame << ": " << cropped[frame] << ", expected " << expected;
        }
    }
}

// A named rectangle is lent exactly: on the chroma grid of 4:2:0 footage,
// off it (odd sides), over the whole frame (as without --crop), and of
// footage made in code.
TEST_F(CropTest, NamedRectangleIsLentExactly)
{
    // PICTURE_YUV in the middle, EDGE_YUV around it.
    WriteYuv("framed.mkv", WIDTH, HEIGHT,
             [](int64_t, int x, int y) { return InBars(x, y, BAR, BAR) ? EDGE_YUV : PICTURE_YUV; });
    WriteYuv("picture.mkv", WIDTH - 2 * BAR, HEIGHT - 2 * BAR,
             [](int64_t, int, int) { return PICTURE_YUV; });
    // Untagged HD video is read as BT.709, and so is a cut of it less tall.
    fixtures::WriteYuvVideo(dir_ / "hd.mkv", {"yuv420p", BAR, HD_HEIGHT, UNTAGGED, false}, FRAMES,
                            [](int64_t, int, int y) { return y < BAR ? EDGE_YUV : PICTURE_YUV; });
    fixtures::WriteYuvVideo(dir_ / "bt709.mkv", {"yuv420p", BAR, BAR, BT709, false}, FRAMES,
                            [](int64_t, int, int) { return PICTURE_YUV; });
    const std::vector<Rgb> picture_alone = Palette({"picture.mkv"});
    const std::vector<Rgb> framed = Palette({"framed.mkv"});
    const std::vector<Rgb> bt709 = Palette({"bt709.mkv"});
    const std::vector<Rgb> builtin = Palette({"--frames", "30"});
    const struct {
        std::vector<std::string> args;
        const std::vector<Rgb>& expected;
    } cases[] = {
        {{"framed.mkv", "--crop", "48x32+8+8"}, picture_alone},
        {{"framed.mkv", "--crop", "21x15+11+9"}, picture_alone},
        {{"framed.mkv", "--crop", "64x48+0+0"}, framed},
        {{"--frames", "30", "--crop", "320x180+0+0"}, builtin},
        {{"hd.mkv", "--crop", "8x8+0+8"}, bt709},
    };
    EXPECT_NE(framed.front(), picture_alone.front());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        std::string out;
        std::vector<std::string> args = c.args;
        args.push_back("--verbose");
        EXPECT_EQ(Palette(args, &out), c.expected);
        EXPECT_NE(out.find("\ncrop        " + c.args.back() + " of "), std::string::npos) << out;
    }
    EXPECT_NE(Palette({"--frames", "30", "--crop", "100x50+10+20"}), builtin);

    // Off the grid, each column is the one asked for: grey of luma 40 left
    // of x = 16, of 200 from there on, so columns 11 to 31 hold 5 dark and
    // 16 light ones.
    WriteYuv("steps.mkv", WIDTH, HEIGHT, [](int64_t, int x, int) {
        return Yuv{x < 16 ? 40 : 200, 128, 128};
    });
    WriteYuv("dark.mkv", 2, 2, [](int64_t, int, int) { return Yuv{40, 128, 128}; });
    WriteYuv("light.mkv", 2, 2, [](int64_t, int, int) { return Yuv{200, 128, 128}; });
    const int dark = Palette({"dark.mkv"}).front().red;
    const int light = Palette({"light.mkv"}).front().red;
    const Rgb mixed = Palette({"steps.mkv", "--crop", "21x15+11+9"}).front();
    EXPECT_NEAR(mixed.red, (5 * dark + 16 * light) / 21.0, 1.0) << dark << " " << light;
}

// Without --crop, bars that a look at a few keyframes spread over the
// footage finds (the look --crop auto takes) are worth a warning, though
// the film opens on black; footage that is dark without bars is not, and
// footage that cannot seek is judged by its first frame.
TEST_F(CropTest, BarsAcrossTheFootageAreWarnedAboutWithoutCrop)
{
    WriteRaw("letterbox.nut", Barred(BAR, 0));
    WriteRaw("opens_on_black.nut", Barred(BAR, 0, FRAMES / 2));
    WriteRaw("dark_edges.nut", DarkEdges(false));
    WriteYuv("pillarbox.mkv", WIDTH, HEIGHT, NoisyPillarbox);
    WriteOpensOnBlackWide();
    fixtures::WriteVideo(dir_ / "letterbox.h264", {"libx264", 25, 1, WIDTH, HEIGHT}, FRAMES,
                         Barred(BAR, 0));
    fixtures::WriteVideo(dir_ / "opens_on_black.h264", {"libx264", 25, 1, WIDTH, HEIGHT}, FRAMES,
                         Barred(BAR, 0, FRAMES / 2));
    const std::string warning = "chromastrander: warning: the picture has black bars (";
    const std::string suggestion = "); --crop auto leaves them out\n";
    const struct {
        std::vector<std::string> args;
        const char* bars; // none: no warning
    } cases[] = {
        {{"letterbox.nut"}, "8 rows top and bottom"},
        {{"pillarbox.mkv"}, "8 columns left and right"},
        {{"opens_on_black.nut", "--start", "20"}, "8 rows top and bottom"},
        {{"opens_on_black.nut"}, "8 rows top and bottom"},
        {{"opens_on_black_wide.mp4"}, "70 rows top, 68 bottom"},
        {{"opens_on_black_wide.mp4", "--columns", "2", "--keyframes"}, "70 rows top, 68 bottom"},
        {{"letterbox.h264"}, "8 rows top and bottom"},
        {{"opens_on_black.h264"}, nullptr},
        {{"dark_edges.nut"}, nullptr},
        {{"letterbox.nut", "--crop", "auto"}, nullptr},
        {{"letterbox.nut", "--crop", "64x48+0+0"}, nullptr},
        {{}, nullptr}, // the built-in footage
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "palette.png"});
        SCOPED_TRACE(args[0] + " ... " + (c.bars ? c.bars : "no warning"));
        const ToolRun run = RunRender(args);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, c.bars ? warning + c.bars + suggestion : "");
    }
}

// Each look decodes the keyframes it looks at and no other picture, in an
// MP4 and in Matroska, with B-frames: not the frames a seek lands on before
// the keyframe sought, nor those the decoder takes in before giving it out.
TEST_F(CropTest, LooksForBarsDecodeTheKeyframesLookedAtAlone)
{
    const int frames = 120; // ten keyframes
    for (const char* name : {"ntsc_film.mp4", "ntsc_film.mkv"}) {
        fixtures::WriteVideo(dir_ / name, {"libx264", 24000, 1001, WIDTH, HEIGHT, 2}, frames,
                             Barred(BAR, 0));
    }
    const struct {
        std::vector<std::string> args;
        const char* look; // as --verbose says it
    } cases[] = {
        {{"ntsc_film.mp4"}, "8 frames looked at, 8 pictures decoded"},
        {{"ntsc_film.mp4", "--columns", "4", "--keyframes"},
         "8 frames looked at, 8 pictures decoded"},
        {{"ntsc_film.mp4", "--crop", "auto"}, "10 frames looked at, 10 pictures decoded"},
        {{"ntsc_film.mkv"}, "8 frames looked at, 8 pictures decoded"},
        {{"ntsc_film.mkv", "--crop", "auto"}, "10 frames looked at, 10 pictures decoded"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "palette.png", "--frames", "1", "--verbose"});
        SCOPED_TRACE(args[0] + " " + args[1]);
        const ToolRun run = RunRender(args);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("bars look   ") + c.look + "\n"), std::string::npos)
            << run.out;
    }
}

TEST_F(CropTest, RectanglesOutsideTheFrameEmptyOrMisspeltAreRefused)
{
    WriteRaw("letterbox.nut", Barred(BAR, 0));
    const FolderContents before = Contents();
    const std::string help = " (see chromastrander render --help)";
    const struct {
        const char* crop;
        std::string line; // all of standard error, after "chromastrander: "
    } cases[] = {
        {"10x10+60+0", "--crop 10x10+60+0 reaches outside the 64x48 picture of letterbox.nut"},
        {"64x48+0+1", "--crop 64x48+0+1 reaches outside the 64x48 picture of letterbox.nut"},
        {"0x10+0+0", "--crop: 0x10+0+0: width and height must be at least 1"},
        {"64x0+0+0", "--crop: 64x0+0+0: width and height must be at least 1"},
        {"64x48", "--crop: 64x48: expected WIDTHxHEIGHT+X+Y, e.g. 1920x800+0+140"},
        {"64x48+-1+0", "--crop: 64x48+-1+0: expected WIDTHxHEIGHT+X+Y, e.g. 1920x800+0+140"},
        {"atuo", "--crop: atuo: choose auto, or WIDTHxHEIGHT+X+Y such as 1920x800+0+140"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crop);
        ExpectRefused(RunRender({"letterbox.nut", "-o", "palette.png", "--crop", c.crop}),
                      {2, c.line + help, Match::Whole}, before);
    }
}

} // namespace
