// How the render tool fits footage to the palette's width: --columns spreads
// the frames over a chosen number of columns, the default output size
// follows the columns, and frames that the palette cannot show are warned
// about before the first frame, when their number is known.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using fixtures::Image;
using fixtures::ReadPng;

namespace {

constexpr int WIDTH = 32;
constexpr int HEIGHT = 16;
constexpr int HALF_SPREAD = 8; // the two halves of a frame, this far either side of its colour
constexpr int SEQUENCE_FRAMES = 120;
constexpr int VIDEO_FRAMES = 200;
constexpr int LOSSY_TOLERANCE = 3;
constexpr const char* SEQUENCE = "shot_%04d.png";

// Each frame's average colour tells its number: no two frames below 256
// share one.
Rgb IndexColor(int64_t frame)
{
    return {static_cast<int>(frame % 16) * 14 + 16, static_cast<int>(frame / 16 % 16) * 14 + 16,
            128};
}

// A frame whose left half is lighter and right half darker than its colour
// by as much, so that its exact average is that colour.
Rgb TwoTone(int64_t frame, int x, int /*y*/)
{
    const Rgb c = IndexColor(frame);
    const int d = x < WIDTH / 2 ? HALF_SPREAD : -HALF_SPREAD;
    return {c.red + d, c.green + d, c.blue + d};
}

int DefaultHeight(int width)
{
    return std::clamp(width / 4, 64, 1080);
}

// A render over COLUMNS columns of FOOTAGE with OPTIONS, its columns lent
// frames from START on, FRAMES of them spread over; colours within
// TOLERANCE of the frames' own.
struct ColumnCase {
    const char* footage;
    std::vector<std::string> options;
    int columns;
    int start;
    int frames;
    int tolerance;

    std::string Name() const
    {
        return std::string(footage) + " --columns " + std::to_string(columns) + " from " +
               std::to_string(start);
    }
};

class PaletteColumnsTest : public ToolFolderTest {};

TEST_F(PaletteColumnsTest, ColumnsAreLentFramesSpreadEvenlyOverTheFootage)
{
    fixtures::WritePngSequence(dir_ / SEQUENCE, 1, SEQUENCE_FRAMES, WIDTH, HEIGHT, TwoTone);
    // B-frames in MP4: frames decode out of order, and columns far apart
    // seek from keyframe to keyframe.
    fixtures::WriteVideo(dir_ / "reordered.mp4", {"mpeg4", 25, 1, WIDTH, HEIGHT, 2}, VIDEO_FRAMES,
                         TwoTone);
    // Raw frames in NUT, which does not say how many it holds.
    fixtures::WriteVideo(dir_ / "raw.nut", {"rawvideo", 25, 1, WIDTH, HEIGHT}, VIDEO_FRAMES,
                         TwoTone);
    const ColumnCase cases[] = {
        {SEQUENCE, {}, 7, 0, SEQUENCE_FRAMES, 0},
        {SEQUENCE, {}, SEQUENCE_FRAMES, 0, SEQUENCE_FRAMES, 0}, // one each, in turn
        {SEQUENCE, {}, 1, 0, SEQUENCE_FRAMES, 0},
        {SEQUENCE, {}, 300, 0, SEQUENCE_FRAMES, 0}, // more columns than frames
        {SEQUENCE, {"--start", "20", "--frames", "50"}, 6, 20, 50, 0},
        {SEQUENCE, {"--start", "100"}, 40, 100, SEQUENCE_FRAMES - 100, 0},
        {SEQUENCE, {"--frames", "500"}, 4, 0, SEQUENCE_FRAMES, 0}, // --frames past the end
        {"reordered.mp4", {}, 5, 0, VIDEO_FRAMES, LOSSY_TOLERANCE},
        {"reordered.mp4", {"--start", "30"}, 9, 30, VIDEO_FRAMES - 30, LOSSY_TOLERANCE},
        {"reordered.mp4", {}, 400, 0, VIDEO_FRAMES, LOSSY_TOLERANCE},
        {"raw.nut", {"--start", "1"}, 4, 1, VIDEO_FRAMES - 1, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{c.footage,
                                      "-o",
                                      "palette.png",
                                      "--colors",
                                      "palette.csv",
                                      "--columns",
                                      std::to_string(c.columns)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const std::string what = c.Name();
        const ToolRun run = RunRender(args);
        ASSERT_EQ(run.exit_code, 0) << what << "\n" << run.err;
        EXPECT_NE(run.out.find(std::to_string(c.columns) + " column" + (c.columns == 1 ? "" : "s") +
                               " over " + std::to_string(c.frames) + " frames"),
                  std::string::npos)
            << what << "\n"
            << run.out;
        const Image image = ReadPng(dir_ / "palette.png");
        EXPECT_EQ(image.width, c.columns) << what;
        EXPECT_EQ(image.height, DefaultHeight(c.columns)) << what;
        const std::vector<Rgb> drawn = CsvColors(dir_ / "palette.csv");
        ASSERT_EQ(drawn.size(), static_cast<size_t>(c.columns)) << what;
        for (int k = 0; k < c.columns; ++k) {
            const int64_t frame = c.start + int64_t{k} * c.frames / c.columns;
            EXPECT_LE(Distance(drawn[static_cast<size_t>(k)], IndexColor(frame)), c.tolerance)
                << what << ": column " << k << " is " << drawn[static_cast<size_t>(k)] << ", frame "
                << frame << "'s average is " << IndexColor(frame);
            EXPECT_EQ(image.At(k, image.height - 1), drawn[static_cast<size_t>(k)]) << what;
        }
    }
}

// --keyframes lends each column the keyframe at or before the frame that
// --columns would lend it, the keyframes being those the container marks:
// each column is that keyframe's own colour. The palette says it is
// approximate and of how many keyframes: the CSV in a fifth column after
// the usual four, which holds the frame each column was lent, the page in
// its header; and where columns outnumber the keyframes lent them, a
// warning, once, says how to get an exact palette.
TEST_F(PaletteColumnsTest, KeyframesLendEachColumnTheKeyframeAtOrBeforeItsFrame)
{
    fixtures::WritePngSequence(dir_ / SEQUENCE, 1, SEQUENCE_FRAMES, WIDTH, HEIGHT, TwoTone);
    fixtures::WriteVideo(dir_ / "reordered.mp4", {"mpeg4", 25, 1, WIDTH, HEIGHT, 2}, VIDEO_FRAMES,
                         TwoTone);
    // H.264 holds frames back to put them in order: a keyframe decoded
    // alone must still come out.
    fixtures::WriteVideo(dir_ / "h264.mkv", {"libx264", 25, 1, WIDTH, HEIGHT, 2}, VIDEO_FRAMES,
                         TwoTone);
    fixtures::WriteVideo(dir_ / "raw.nut", {"rawvideo", 25, 1, WIDTH, HEIGHT}, VIDEO_FRAMES,
                         TwoTone);
    // Wider than the most a keyframe is lent at: made smaller, its average
    // kept.
    fixtures::WriteVideo(dir_ / "wide.mkv", {"libx264", 25, 1, 600, 40, 2}, VIDEO_FRAMES,
                         [](int64_t frame, int, int) { return IndexColor(frame); });
    const ColumnCase cases[] = {
        {"reordered.mp4", {}, 9, 0, VIDEO_FRAMES, LOSSY_TOLERANCE},
        {"wide.mkv", {}, 13, 0, VIDEO_FRAMES, LOSSY_TOLERANCE},
        {"reordered.mp4", {"--start", "30"}, 7, 30, VIDEO_FRAMES - 30, LOSSY_TOLERANCE},
        {"h264.mkv", {}, 11, 0, VIDEO_FRAMES, LOSSY_TOLERANCE},
        // Columns before the first keyframe after --start are lent its first frame.
        {"h264.mkv", {"--start", "5", "--frames", "150"}, 6, 5, 150, LOSSY_TOLERANCE},
        {"h264.mkv", {}, 400, 0, VIDEO_FRAMES, LOSSY_TOLERANCE}, // more columns than frames
        // Every image, every raw frame is a keyframe: the frames themselves.
        {SEQUENCE, {}, 7, 0, SEQUENCE_FRAMES, 0},
        {"raw.nut", {"--start", "1"}, 4, 1, VIDEO_FRAMES - 1, 0},
    };
    for (const auto& c : cases) {
        const std::string what = c.Name();
        const std::vector<int64_t> keyframes = fixtures::KeyframesOf(dir_ / c.footage);
        ASSERT_FALSE(keyframes.empty()) << what;
        std::vector<std::string> args{c.footage,
                                      "-o",
                                      "palette.png",
                                      "--colors",
                                      "palette.csv",
                                      "--columns",
                                      std::to_string(c.columns),
                                      "--keyframes",
                                      "--verbose",
                                      "--report",
                                      "palette.html"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = RunRender(args);
        ASSERT_EQ(run.exit_code, 0) << what << "\n" << run.err;
        EXPECT_NE(run.out.find("the palette is approximate"), std::string::npos) << run.out;
        const std::vector<Rgb> drawn = CsvColors(dir_ / "palette.csv");
        ASSERT_EQ(drawn.size(), static_cast<size_t>(c.columns)) << what;
        const std::vector<std::string> csv = Lines(ReadText(dir_ / "palette.csv"));
        ASSERT_EQ(csv.size(), static_cast<size_t>(c.columns) + 1) << what;
        int moved = 0; // columns lent another frame than their own
        std::set<int64_t> lent;
        for (int k = 0; k < c.columns; ++k) {
            const int64_t frame = c.start + int64_t{k} * c.frames / c.columns;
            const auto after = std::ranges::upper_bound(keyframes, frame);
            const int64_t keyframe =
                std::max<int64_t>(after == keyframes.begin() ? frame : *(after - 1), c.start);
            moved += keyframe != frame ? 1 : 0;
            lent.insert(keyframe);
            EXPECT_TRUE(csv[static_cast<size_t>(k) + 1].ends_with("," + std::to_string(keyframe)))
                << what << ": " << csv[static_cast<size_t>(k) + 1];
            EXPECT_LE(Distance(drawn[static_cast<size_t>(k)], IndexColor(keyframe)), c.tolerance)
                << what << ": column " << k << " is " << drawn[static_cast<size_t>(k)]
                << ", keyframe " << keyframe << "'s average is " << IndexColor(keyframe);
        }
        if (c.tolerance > 0) {
            EXPECT_GT(moved, 0) << what << ": no column fell between keyframes";
        }
        const std::string count = std::to_string(lent.size()) + " keyframes";
        EXPECT_EQ(csv[0], "column,red,green,blue,frame lent (approximate palette: " + count + ")");
        EXPECT_NE(ReadText(dir_ / "palette.html")
                      .find("\"Keyframes\",\"approximate: each column lent the keyframe at or "
                            "before its frame, " +
                            count + " in all\""),
                  std::string::npos)
            << what;
        const std::string sparse = "the " + std::to_string(c.columns) + " columns show " + count +
                                   ", so shots between them may be missing; render without "
                                   "--keyframes for an exact palette\n";
        const bool sparser = lent.size() < static_cast<size_t>(std::min(c.columns, c.frames));
        EXPECT_EQ(run.err.find(sparse) != std::string::npos, sparser) << what << "\n" << run.err;
        EXPECT_EQ(run.err.find(sparse), run.err.rfind(sparse)) << run.err; // once
    }
}

// Every frame of intra-only footage is a keyframe: --keyframes lends each
// column its own frame, at most 256 pixels either way, and the palette is
// the exact one within a level, whichever way the picture is read (an
// untagged picture 720 rows tall is read as BT.709, a smaller one as BT.601,
// MJPEG at full range). Pictures lent cut to a rectangle or in linear light
// keep their size: a fine black and white checkerboard averages to the grey
// of half the light only when its pixels are linearized one by one.
TEST_F(PaletteColumnsTest, KeyframesLentSmallerKeepTheirColours)
{
    const auto flat = [](int64_t frame, int, int) { return IndexColor(frame * 7); };
    const auto checkers = [](int64_t, int x, int y) {
        return (x + y) % 2 == 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    };
    const struct {
        const char* footage;
        fixtures::VideoFormat video;
        fixtures::Picture paint;
        std::vector<std::string> options;
    } cases[] = {
        {"tall.mkv", {"huffyuv", 25, 1, 64, 720}, flat, {}},
        {"wide.mkv", {"huffyuv", 25, 1, 700, 40}, flat, {}},
        {"photo.avi", {"mjpeg", 25, 1, 400, 300}, flat, {}},
        {"cut.mkv", {"huffyuv", 25, 1, 700, 40}, flat, {"--crop", "600x30+50+4"}},
        {"checkers.mkv", {"ffv1", 25, 1, 600, 40}, checkers, {"--linear"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.footage);
        fixtures::WriteVideo(dir_ / c.footage, c.video, 24, c.paint);
        for (const char* keyframes : {"exact.csv", "keyframes.csv"}) {
            std::vector<std::string> args{c.footage, "-o",       "palette.png", "--columns",
                                          "8",       "--colors", keyframes};
            args.insert(args.end(), c.options.begin(), c.options.end());
            if (std::string_view(keyframes) == "keyframes.csv") {
                args.push_back("--keyframes");
            }
            const ToolRun run = RunRender(args);
            ASSERT_EQ(run.exit_code, 0) << run.err;
        }
        const std::vector<Rgb> exact = CsvColors(dir_ / "exact.csv");
        const std::vector<Rgb> lent = CsvColors(dir_ / "keyframes.csv");
        ASSERT_EQ(exact.size(), 8u);
        ASSERT_EQ(lent.size(), 8u);
        for (size_t k = 0; k < exact.size(); ++k) {
            EXPECT_LE(Distance(lent[k], exact[k]), 1)
                << "column " << k << ": " << lent[k] << ", exactly " << exact[k];
        }
    }
}

TEST_F(PaletteColumnsTest, BuiltInFootageSpreadsToo)
{
    const ToolRun all = RunRender({"-o", "all.png", "--colors", "all.csv"});
    ASSERT_EQ(all.exit_code, 0) << all.err;
    const std::vector<Rgb> every = CsvColors(dir_ / "all.csv");
    const ToolRun spread =
        RunRender({"-o", "spread.png", "--colors", "spread.csv", "--columns", "24"});
    ASSERT_EQ(spread.exit_code, 0) << spread.err;
    const std::vector<Rgb> columns = CsvColors(dir_ / "spread.csv");
    ASSERT_EQ(columns.size(), 24u);
    for (size_t k = 0; k < columns.size(); ++k) {
        EXPECT_EQ(columns[k], every[k * every.size() / columns.size()]) << k;
    }
}

TEST_F(PaletteColumnsTest, DefaultHeightIsAQuarterOfTheWidthFrom64To1080Rows)
{
    fixtures::WritePngSequence(dir_ / SEQUENCE, 1, 6, WIDTH, HEIGHT, TwoTone);
    const struct {
        const char* columns;
        int width;
        int height;
    } cases[] = {{"100", 100, 64}, {"1000", 1000, 250}, {"4320", 4320, 1080}, {"4400", 4400, 1080}};
    for (const auto& c : cases) {
        const ToolRun run = RunRender({SEQUENCE, "-o", "palette.png", "--columns", c.columns});
        ASSERT_EQ(run.exit_code, 0) << c.columns << "\n" << run.err;
        const Image image = ReadPng(dir_ / "palette.png");
        EXPECT_EQ(image.width, c.width) << c.columns;
        EXPECT_EQ(image.height, c.height) << c.columns;
    }
}

// Warnings come before the first frame: a plug-in that fails at frame 2
// still lets them through, where a warning given on reaching column 3 or
// later could not be.
TEST_F(PaletteColumnsTest, FramesThePaletteCannotShowAreWarnedAboutFirst)
{
    fixtures::WritePngSequence(dir_ / SEQUENCE, 1, 6, WIDTH, HEIGHT, TwoTone);
    // QuickTime states how many frames it holds.
    fixtures::WriteVideo(dir_ / "long.mov", {"qtrle", 25, 1, 2, 2}, 30002, [](int64_t, int, int) {
        return Rgb{9, 9, 9};
    });
    const struct {
        std::vector<std::string> args;
        const char* warning; // none: no warning
    } cases[] = {
        {{SEQUENCE}, nullptr},
        {{SEQUENCE, "--size", "6x16"}, nullptr},
        {{SEQUENCE, "--size", "4x16"},
         "chromastrander: warning: --size 4x16 has room for 4 columns, fewer than the 6 frames "
         "rendered: frames from 4 on are not shown (--columns 4 fits the footage to its width)"},
        {{SEQUENCE, "--frames", "5", "--size", "3x16"},
         "fewer than the 5 frames rendered: frames from 3 on are not shown"},
        {{SEQUENCE, "--columns", "5", "--size", "3x16"},
         "chromastrander: warning: --size 3x16 has room for 3 columns, fewer than the 5 columns "
         "rendered: columns from 3 on are not shown (--columns 3 fits the footage to its width)"},
        {{SEQUENCE, "--columns", "3", "--size", "3x16"}, nullptr},
        {{"long.mov"},
         "chromastrander: warning: rendering 30002 frames, more than the 30001 the effect keeps: "
         "frames from 30000 on share the last column (--columns N spreads the whole footage "
         "over N columns)"},
        {{"long.mov", "--start", "1"}, nullptr},
        {{"long.mov", "--columns", "30001"}, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(),
                    {"-o", "palette.png", "--plugin", StandIn(CHROMASTRANDER_RENDER_ERROR_PLUGIN)});
        const ToolRun run = RunRender(args);
        const std::string what = c.args[0] + " ... " + (c.warning ? c.warning : "no warning");
        EXPECT_EQ(run.exit_code, 1) << what << "\n" << run.err;
        EXPECT_NE(run.err.find("render of frame 2 failed"), std::string::npos) << what << "\n"
                                                                               << run.err;
        if (c.warning == nullptr) {
            EXPECT_EQ(run.err.find("warning"), std::string::npos) << what << "\n" << run.err;
        } else {
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << what << "\n" << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << what << "\n"
                                                                           << run.err;
        }
    }
}

TEST_F(PaletteColumnsTest, ColumnsOutsideTheTableOrPastTheFootageAreRefused)
{
    fixtures::WritePngSequence(dir_ / SEQUENCE, 1, 6, WIDTH, HEIGHT, TwoTone);
    const FolderContents before = Contents();
    const struct {
        std::vector<std::string> args;
        int exit_code;
        const char* message;
    } cases[] = {
        {{"--columns", "0"}, 2, "--columns: 0: expected a whole number from 1 to 30001"},
        {{"--columns", "30002"}, 2, "--columns: 30002: expected a whole number from 1 to 30001"},
        {{"--columns", "many"}, 2, "--columns: many"},
        {{"--columns", "3", "--start", "6"},
         1,
         "shot_%04d.png has 6 frames, all skipped by --start 6"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{SEQUENCE, "-o", "palette.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.message);
        ExpectRefused(RunRender(args), {c.exit_code, c.message}, before);
    }
}

} // namespace
