// The chromastrander program, run as a user runs it, on footage that each
// test writes: what the palette PNG and CSV hold, what the effect was told,
// and how every kind of failure is reported.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

using fixtures::COLORS;
using fixtures::FrameColor;
using fixtures::FRAMES;
using fixtures::Image;
using fixtures::ReadPng;

namespace {

// Small footage keeps the runs quick, and the size does not limit the palette's width: that
// follows the frames, one column each, unless a size is given.
constexpr int FOOTAGE_WIDTH = 32;
constexpr int FOOTAGE_HEIGHT = 24;
// Six frames make a palette six columns wide, and a quarter of that is far below 64, so the short
// footage here gets this height.
constexpr int DEFAULT_HEIGHT = 64; // the least default output height
// Serves both as the fixture's file name pattern and as the tool's argument. It is relative, so it
// works because the tool runs in dir_.
constexpr const char* SEQUENCE = "shot_%04d.png";
// The colour of columns that no frame has drawn, or that a flush has emptied.
constexpr Rgb BLACK{0, 0, 0};

// 8-bit c in PNG's 16-bit scale.
int Wide(int c)
{
    // 65535 / 255 is exactly 257, so both ends map exactly: 0 stays 0, 255 becomes 65535, and 128
    // becomes 32896.
    return c * 257;
}

// The fixture for these tests. The base class supplies the folder dir_ and the ways to run the
// tool and look at its files; this class adds the usual footage and a run that has to succeed.
// Tests write their footage first, then run the tool, then read back what it left in dir_.
class ToolTest : public ToolFolderTest {
  protected:
    // Writes shot_1001.png to shot_1006.png, where frame N shows COLORS[N]. Columns are still
    // counted from 0, so a tool that took the file number for the frame number would fail the
    // tests.
    void WriteSequence()
    {
        // Numbered from 1001, as sequences often are.
        fixtures::WritePngSequence(dir_ / SEQUENCE, 1001, FRAMES, FOOTAGE_WIDTH, FOOTAGE_HEIGHT,
                                   FrameColor);
    }

    // Runs a render that must succeed.
    ToolRun Render(const std::vector<std::string>& args)
    {
        // A failed run is recorded but does not end the test, because a fatal assertion cannot be
        // used in a function that returns a value. Callers therefore check the image's size with
        // ASSERT before they read its columns.
        ToolRun run = RunRender(args);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return run;
    }
};

TEST_F(ToolTest, ImageSequenceColumnsAreTheFrameColoursInEightAndSixteenBits)
{
    WriteSequence();
    // At 16 bits the CSV counts from 0 to 32768, about half as fine as the PNG's 0 to 65535, so a
    // colour carried from one scale to the other may land a step away. At 8 bits both use 0 to 255
    // and must match exactly.
    const struct {
        const char* depth;
        int bits;
        int png_tolerance;
        int csv_max;
    } cases[] = {{"8", 8, 0, 255}, {"16", 16, 1, 32768}};
    for (const auto& c : cases) {
        // Both passes write the same two names, so the second pass also shows that existing
        // outputs are replaced.
        const ToolRun run =
            Render({SEQUENCE, "-o", "palette.png", "--depth", c.depth, "--colors", "palette.csv"});
        const Image image = ReadPng(dir_ / "palette.png");
        // Fatal, since the loop below reads columns up to FRAMES - 1.
        ASSERT_EQ(image.width, FRAMES) << c.depth;
        EXPECT_EQ(image.height, DEFAULT_HEIGHT);
        EXPECT_EQ(image.bits, c.bits);
        const std::vector<std::string> csv = Lines(Slurp(dir_ / "palette.csv"));
        // One line for each colour, plus the header. Fatal, because the loop below indexes these
        // lines.
        ASSERT_EQ(csv.size(), COLORS.size() + 1) << c.depth;
        EXPECT_EQ(csv[0], "column,red,green,blue");
        for (int x = 0; x < FRAMES; ++x) {
            const Rgb color = COLORS[static_cast<size_t>(x)];
            const Rgb in_png =
                c.bits == 8 ? color : Rgb{Wide(color.red), Wide(color.green), Wide(color.blue)};
            ExpectColumn(image, x, in_png, c.png_tolerance);
            // The palette is opaque: alpha is at the top of its scale at either depth.
            EXPECT_EQ(image.AlphaAt(x, 0), c.bits == 8 ? 255 : 65535);

            Rgb in_csv{};
            // The column number is matched by %*d, which stores nothing and is not counted, so a
            // full match returns 3. The number itself is checked next.
            ASSERT_EQ(std::sscanf(csv[static_cast<size_t>(x) + 1].c_str(), "%*d,%d,%d,%d",
                                  &in_csv.red, &in_csv.green, &in_csv.blue),
                      3);
            // Searching backwards from position 0 can only match at the start of the line. The
            // comma is part of the search, so that column 1 is not satisfied by a line for column
            // 10.
            EXPECT_EQ(csv[static_cast<size_t>(x) + 1].rfind(std::to_string(x) + ",", 0), 0u);
            // Scales to csv_max and rounds to the nearest whole number. At 16 bits, 128 gives (128
            // * 32768 + 127) / 255 = 16448; at 8 bits the added 127 is lost in the division and v
            // comes back unchanged.
            const auto scaled = [&](int v) { return (v * c.csv_max + 127) / 255; };
            EXPECT_LE(
                Distance(in_csv, {scaled(color.red), scaled(color.green), scaled(color.blue)}),
                c.bits == 8 ? 0 : 1)
                << csv[static_cast<size_t>(x) + 1];
        }
    }
    // Nothing but the footage and the two outputs: no temporary file left over.
    EXPECT_EQ(Files().size(), static_cast<size_t>(FRAMES) + 2);
}

TEST_F(ToolTest, SixteenBitFootageKeepsItsPrecisionAtSixteenBits)
{
    const Rgb deep{1000, 30000, 65535}; // no 8-bit value is any of these
    // The last argument asks for 16-bit files. The frames are one flat colour, so both columns
    // must come out the same.
    fixtures::WritePngSequence(
        dir_ / "deep_%02d.png", 0, 2, 8, 8, [&](int64_t, int, int) { return deep; }, 16);
    // The 8-bit values are rounded, not cut off: 1000 / 257 is 3.89 and gives 4, and 30000 / 257
    // is 116.7 and gives 117. Cutting off would give 3 and 116.
    const struct {
        const char* depth;
        Rgb expected;
        int tolerance;
    } cases[] = {{"16", deep, 1}, {"8", {4, 117, 255}, 0}};
    for (const auto& c : cases) {
        Render({"deep_%02d.png", "-o", "palette.png", "--depth", c.depth});
        const Image image = ReadPng(dir_ / "palette.png");
        ASSERT_EQ(image.width, 2) << c.depth;
        ExpectColumn(image, 0, c.expected, c.tolerance);
        ExpectColumn(image, 1, c.expected, c.tolerance);
    }
}

TEST_F(ToolTest, TellsTheEffectTheRateAsTimeScaleAndStep)
{
    WriteSequence();
    // The rate is the time scale divided by the time step, in lowest terms. A decimal is taken as
    // written: 29.97 becomes 2997/100, not the broadcast rate 30000/1001.
    const struct {
        std::vector<std::string> rate;
        const char* expected;
    } cases[] = {
        {{}, "time scale 24, time step 1"}, // image sequences: 24 unless told otherwise
        {{"--rate", "24000/1001"}, "time scale 24000, time step 1001"},
        {{"--rate", "29.97"}, "time scale 2997, time step 100"},
        {{"--rate", "50"}, "time scale 50, time step 1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{SEQUENCE, "-o", "palette.png", "--verbose"};
        args.insert(args.end(), c.rate.begin(), c.rate.end());
        const ToolRun run = Render(args);
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    }
}

// The layer lasts as many frames as the render will lend it, where that is
// known before the first frame, and at least to the end of the frame being
// rendered.
TEST_F(ToolTest, TellsTheEffectHowManyFramesTheLayerLasts)
{
    WriteSequence();
    fixtures::WriteVideo(dir_ / "raw.nut", {"rawvideo", 25, 1, FOOTAGE_WIDTH, FOOTAGE_HEIGHT},
                         FRAMES, FrameColor);
    // NUT's duration ends where its last frame starts: three frames are taken
    // for two, and frame 2, the last, renders past them.
    fixtures::WriteVideo(dir_ / "short.nut", {"rawvideo", 25, 1, FOOTAGE_WIDTH, FOOTAGE_HEIGHT}, 3,
                         FrameColor);
    // The footage has six frames. --frames 4 cuts that to 4 and --start 1 leaves 5, while
    // --columns sets the count itself, even to 9, more than the footage holds.
    const struct {
        std::vector<std::string> args;
        int frames; // as told at frame 2
    } cases[] = {
        {{SEQUENCE}, FRAMES},
        {{SEQUENCE, "--frames", "4"}, 4},
        {{SEQUENCE, "--start", "1"}, FRAMES - 1},
        {{SEQUENCE, "--columns", "3"}, 3},
        {{SEQUENCE, "--columns", "9"}, 9},
        {{"raw.nut", "--frames", "4"}, 4},
        {{"short.nut"}, 3},
    };
    // Taken after the footage is written, so that a refused run can be held to leaving the folder
    // exactly as it was.
    const FolderContents before = Contents();
    for (const auto& c : cases) {
        std::vector<std::string> args{"-o", "palette.png", "--plugin",
                                      StandIn(CHROMASTRANDER_DURATION_PLUGIN)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0] + " ... " + std::to_string(c.frames));
        // A refusal is the expected result here. The whole message is compared, so a code of 4
        // cannot pass for 40.
        ExpectRefused(RunRender(args),
                      {1, "render of frame 2 failed with error code " + std::to_string(c.frames),
                       Match::Whole},
                      before);
    }
}

TEST_F(ToolTest, VerboseListsTheDeclaredParameters)
{
    // With no input named, the tool renders its built-in footage; one frame is enough, since the
    // parameters do not depend on it. The spaces in the expected texts are the padding of the
    // listing's columns, so a change of layout fails here too.
    const ToolRun run = Render({"-o", "palette.png", "--frames", "1", "--verbose"});
    EXPECT_NE(run.out.find("1  Footage Layer  layer"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2  Flush Buffer   button \"Flush\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3  Mode           popup \"Color|Luminance\""), std::string::npos)
        << run.out;
}

TEST_F(ToolTest, LuminanceModeDrawsGreysOfEachColoursLightness)
{
    WriteSequence();
    Render({SEQUENCE, "-o", "palette.png", "--mode", "luminance"});
    const Image image = ReadPng(dir_ / "palette.png");
    ASSERT_EQ(image.width, FRAMES);
    for (int x = 0; x < FRAMES; ++x) {
        const Rgb c = COLORS[static_cast<size_t>(x)];
        // Lightness as in HSL: halfway between the largest and the smallest channel. (128, 64, 32)
        // gives (128 + 32) / 2 = 80; weighted luma would give another grey.
        const int lightness =
            (std::max({c.red, c.green, c.blue}) + std::min({c.red, c.green, c.blue})) / 2;
        const Rgb drawn = image.At(x, 0);
        EXPECT_EQ(drawn.red, drawn.green) << x;
        EXPECT_EQ(drawn.red, drawn.blue) << x;
        EXPECT_NEAR(drawn.red, lightness, 1) << x;
    }
    // The loop allows a difference of one; these three colours must be exact. Red gives 255 / 2,
    // which is cut to 127.
    EXPECT_EQ(image.At(0, 0), (Rgb{127, 127, 127})); // pure red: lightness one half
    EXPECT_EQ(image.At(3, 0), (Rgb{255, 255, 255})); // white
    EXPECT_EQ(image.At(4, 0), (Rgb{80, 80, 80}));    // (128, 64, 32)
}

TEST_F(ToolTest, StartSkipsFootageAndFramesLimitsTheRender)
{
    WriteSequence();
    Render({SEQUENCE, "-o", "palette.png", "--start", "2", "--frames", "3"});
    const Image image = ReadPng(dir_ / "palette.png");
    ASSERT_EQ(image.width, 3);
    for (int x = 0; x < 3; ++x) {
        // Columns count from the first frame rendered, not from the start of the footage: columns
        // 0, 1 and 2 hold colours 2, 3 and 4.
        ExpectColumn(image, x, COLORS[static_cast<size_t>(x) + 2]);
    }
}

TEST_F(ToolTest, FlushAtEmptiesThePaletteJustBeforeThatFrame)
{
    WriteSequence();
    // Frames 0 to 2 are drawn and then wiped, and frames 3 to 5 are drawn afterwards. A flush
    // after frame 3 instead would leave column 3 black as well.
    const ToolRun run = Render({SEQUENCE, "-o", "palette.png", "--flush-at", "3"});
    if (!ToolUnderWine()) { // the Windows module shows a message box instead
        EXPECT_NE(run.err.find("Display: Buffer Flushed"), std::string::npos) << run.err;
    }
    const Image image = ReadPng(dir_ / "palette.png");
    ASSERT_EQ(image.width, FRAMES);
    for (int x = 0; x < FRAMES; ++x) {
        ExpectColumn(image, x, x < 3 ? BLACK : COLORS[static_cast<size_t>(x)]);
    }
}

TEST_F(ToolTest, FlushAtPastTheLastFrameWarnsAndPressesNothing)
{
    WriteSequence();
    // The frames are numbered 0 to 5, so 6 is the first number past the end.
    const ToolRun run = Render({SEQUENCE, "-o", "palette.png", "--flush-at", "6"});
    EXPECT_EQ(run.err.find("Buffer Flushed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("was not pressed"), std::string::npos) << run.err;
    // Column 0 keeps its colour, which a flush after it was drawn would have turned black.
    ExpectColumn(ReadPng(dir_ / "palette.png"), 0, COLORS[0]);
}

TEST_F(ToolTest, SizeWiderThanTheFootageLeavesTheRestBlack)
{
    WriteSequence();
    // The six frames fill columns 0 to 5 and columns 6 to 9 stay black. A height of 5 is accepted
    // because 64 is the least height only when none is given.
    Render({SEQUENCE, "-o", "palette.png", "--size", "10x5"});
    const Image image = ReadPng(dir_ / "palette.png");
    ASSERT_EQ(image.width, 10);
    ASSERT_EQ(image.height, 5);
    for (int x = 0; x < 10; ++x) {
        ExpectColumn(image, x, x < FRAMES ? COLORS[static_cast<size_t>(x)] : BLACK);
    }
}

TEST_F(ToolTest, VideosEncodedWithFFmpegRenderFrameByFrame)
{
    // The rates differ from the 24 given to image sequences, so the time line shows that the rate
    // is read from the file. The tolerance of 8 allows for what lossy compression does to flat
    // colours.
    const struct {
        const char* file;
        fixtures::VideoFormat video;
        int tolerance; // 0 for a lossless codec
        const char* time;
    } cases[] = {
        {"lossless.mov",
         {"qtrle", 24000, 1001, FOOTAGE_WIDTH, FOOTAGE_HEIGHT},
         0,
         "time scale 24000, time step 1001"},
        {"lossy.mkv",
         {"mpeg4", 25, 1, FOOTAGE_WIDTH, FOOTAGE_HEIGHT},
         8,
         "time scale 25, time step 1"},
    };
    for (const auto& c : cases) {
        fixtures::WriteVideo(dir_ / c.file, c.video, FRAMES, FrameColor);
        const ToolRun run = Render({c.file, "-o", "palette.png", "--verbose"});
        EXPECT_NE(run.out.find(c.time), std::string::npos) << run.out;
        const Image image = ReadPng(dir_ / "palette.png");
        ASSERT_EQ(image.width, FRAMES) << c.file;
        for (int x = 0; x < FRAMES; ++x) {
            ExpectColumn(image, x, COLORS[static_cast<size_t>(x)], c.tolerance);
        }
    }
}

TEST_F(ToolTest, BuiltInFootageMakesAColourfulPalette)
{
    Render({"-o", "palette.png"});
    const Image image = ReadPng(dir_ / "palette.png");
    // A quarter of the width, but at least 64: a palette 200 columns wide is 64 high, and one 400
    // wide is 100 high.
    EXPECT_EQ(image.height, std::max(image.width / 4, DEFAULT_HEIGHT));
    ASSERT_GE(image.width, 100);
    std::set<std::tuple<int, int, int>> distinct;
    int vivid = 0;
    for (int x = 0; x < image.width; ++x) {
        const Rgb c = image.At(x, 0);
        // Colours are sorted into 16 steps per channel before they are counted, so slight
        // differences do not pass for variety: 96 and 111 both fall in step 6.
        distinct.insert({c.red / 16, c.green / 16, c.blue / 16});
        // Adds 1 when the strongest and weakest channels are at least 80 apart. Greys have a
        // spread of 0, so a palette that is mostly grey or black fails.
        vivid += std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}) >= 80;
    }
    EXPECT_GE(distinct.size(), 20u);
    EXPECT_GE(vivid, image.width / 2);
}

TEST_F(ToolTest, AboutPrintsTheEffectsTextLineByLine)
{
    // Compared as a whole, so nothing else may appear on standard output, and the blank lines
    // count.
    const ToolRun run = Run({"about"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Chromastrander - v1.0\n\n"
                       "Made by Valdrimonastudio\n\n"
                       "Map a sequence into a palette.\n\n"
                       "https://www.valdrimonastudio.example/chromastrander\n");
}

TEST_F(ToolTest, ImageSequencesStartAtAnyNumberOfUpToNineDigits)
{
    // The limit is on the number, not on how many digits the name has. The second frame of
    // last_%06d.png is number 999999999, the largest accepted, and padded_%012d.png passes because
    // its numbers are 5 and 6.
    const struct {
        const char* pattern;
        int first;
    } cases[] = {
        {"zero_%d.png", 0},
        {"late_%d.png", 100000}, // past where FFmpeg looks by itself
        {"last_%06d.png", 999999998},
        {"padded_%012d.png", 5}, // more digits, a small number
    };
    for (const auto& c : cases) {
        fixtures::WritePngSequence(dir_ / c.pattern, c.first, 2, FOOTAGE_WIDTH, FOOTAGE_HEIGHT,
                                   FrameColor);
        Render({c.pattern, "-o", "palette.png"});
        const Image image = ReadPng(dir_ / "palette.png");
        ASSERT_EQ(image.width, 2) << c.pattern;
        ExpectColumn(image, 0, COLORS[0]);
        ExpectColumn(image, 1, COLORS[1]);
    }

    // One past the limit. The files do exist, yet the tool does not look for such numbers and
    // reports the range it searches.
    fixtures::WritePngSequence(dir_ / "ten_%d.png", 1000000000, 2, FOOTAGE_WIDTH, FOOTAGE_HEIGHT,
                               FrameColor);
    // The palette from the last case is still in the folder, and the refused run must leave it as
    // it is.
    const FolderContents before = Contents();
    ExpectRefused(RunRender({"ten_%d.png", "-o", "palette.png"}),
                  {1,
                   "cannot open ten_%d.png: no such file, nor any that it names with a number "
                   "from 0 to 999999999",
                   Match::Whole},
                  before);
}

// The version printed is the one the module reports to the host.
TEST_F(ToolTest, VersionIsTheModules)
{
    const ToolRun described = Render({"-o", "palette.png", "--frames", "1", "--verbose"});
    // Fatal if not found, because the offset is added to a pointer just below.
    const size_t at = described.out.find(", version ");
    ASSERT_NE(at, std::string::npos) << described.out;
    int major = 0;
    int minor = 0;
    int bug = 0;
    int build = 0;
    // Reading starts at the match, so text printed before it cannot disturb the numbers. All four
    // must be read before they are used to build the expected line.
    ASSERT_EQ(std::sscanf(described.out.c_str() + at, ", version %d.%d.%d build %d", &major, &minor,
                          &bug, &build),
              4);
    const ToolRun run = Run({"--version"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "chromastrander " + std::to_string(major) + "." + std::to_string(minor) +
                           "." + std::to_string(bug) + " (build " + std::to_string(build) + ")\n");
}

// What the program prints for requests of help: the page, on standard
// output, and nothing else.
TEST_F(ToolTest, HelpIsPrintedOnStandardOutput)
{
    // The help command and the --help option are both tried, for the program and for render, and
    // must lead to the same text.
    const struct {
        std::vector<std::string> args;
        std::string out; // found in standard output
    } cases[] = {
        {{"--version"}, "chromastrander "},
        {{"help"}, "Usage: chromastrander [OPTIONS]"},
        {{"help"}, "chromastrander help COMMAND"},
        {{"--help"}, "chromastrander help COMMAND"},
        {{"help", "render"}, "-o,--output PNG"},
        {{"render", "--help"}, "-o,--output PNG"},
        {{"help", "about"}, "Usage: chromastrander about"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Run(c.args);
        SCOPED_TRACE(c.args[0] + " ... " + c.out);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        // Anything on standard error would mean that a request for help was treated as a mistake.
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(Files(), std::set<std::string>{}) << "nothing written";
}

// Mistakes on the command line: one line that names the mistake, suggests
// the option or command nearest to a mistyped one, and points to the help
// page that lists the command's options.
TEST_F(ToolTest, CommandLineMistakesAreOneLineThatPointsToTheHelp)
{
    // Ends the message once the command is known to be render. Mistakes made before a command is
    // recognised point to the program's own page instead.
    const std::string render_help = " (see chromastrander render --help)";
    const std::string program_help = " (see chromastrander --help)";
    // Exit code 2 means the command line itself is wrong; 1 means it was accepted and the run
    // failed. The size limits agree with 8 bytes a pixel and 128 added to both sides: (16384 +
    // 128) * (16128 + 128) * 8 is 2147352576, just under 2 GiB (2147483648), while one more row
    // gives 2147484672.
    const struct {
        std::vector<std::string> args;
        int exit_code;
        std::string line; // all of standard error, after "chromastrander: "
    } cases[] = {
        // The palette is PNG data, whatever the name would say.
        {{"render", SEQUENCE, "-o", "palette.jpg"},
         2,
         "--output palette.jpg: the palette is written as PNG; name it palette.png" + render_help},
        {{"render", "-o", "palette"},
         2,
         "--output palette: the palette is written as PNG; name it palette.png" + render_help},
        {{"render", SEQUENCE, "-o", "palette.png", "--mdoe", "luminance"},
         2,
         "unknown option --mdoe; did you mean --mode?" + render_help},
        // The mistyped option, not the missing one, is what went wrong.
        {{"render", SEQUENCE, "--outptu", "palette.png"},
         2,
         "unknown option --outptu; did you mean --output?" + render_help},
        {{"render", "--colour=palette.csv", "-o", "palette.png"},
         2,
         "unknown option --colour; did you mean --colors?" + render_help},
        {{"render", "--loudly", "-o", "palette.png"}, 2, "unknown option --loudly" + render_help},
        {{"render", SEQUENCE, "-o", "palette.png", "--mode", "color", "luminance"},
         2,
         "--output names one palette, but 2 films are given: render them into a folder with "
         "--output-dir DIR" +
             render_help},
        {{"render", SEQUENCE, "-o", "palette.png", "--keyframes"},
         2,
         "--keyframes requires --columns" + render_help},
        {{"render", SEQUENCE, "-o", "palette.png", "--depth", "12"},
         2,
         "--depth: 12: choose 8 or 16" + render_help},
        {{"render", "-o", "palette.png", "--size", "16384x16384"},
         2,
         "--size: 16384x16384: too large for FFmpeg's PNG encoder, which takes pictures of less "
         "than 2 GiB: at width 16384, at most 16128 rows" +
             render_help},
        // The largest size named is taken: the run goes on to fail on the plug-in.
        {{"render", "-o", "palette.png", "--size", "16384x16128", "--plugin", "none.so"},
         1,
         "plug-in not found: none.so (build it, or name one with --plugin)"},
        {{"render", "-o", "palette.png", "--size", "3000000x1"},
         2,
         "--size: 3000000x1: too large for FFmpeg's PNG encoder, which takes pictures of less "
         "than 2 GiB: at most 2080767 columns" +
             render_help},
        {{"about", "--plugn", "none.so"},
         2,
         "unknown option --plugn; did you mean --plugin? (see chromastrander about --help)"},
        {{}, 2, "name a command: render, index, about or help" + program_help},
        {{"rendr", "-o", "palette.png"},
         2,
         "unknown command rendr; did you mean render?" + program_help},
        {{"help", "rendr"}, 2, "unknown command rendr; did you mean render?" + program_help},
        {{"--verison"}, 2, "unknown option --verison; did you mean --version?" + program_help},
    };
    // The folder is empty, and stays so.
    for (const auto& c : cases) {
        // Names the case by all its arguments. One case has none, so taking the first argument, as
        // other tests do, would read past the end of an empty list.
        std::string what;
        for (const std::string& arg : c.args) {
            what += arg + " ";
        }
        SCOPED_TRACE(what);
        ExpectRefused(Run(c.args), {c.exit_code, c.line, Match::Whole}, FolderContents{});
    }
}

// Without --output, the palette is NAME.png in the folder the tool runs
// in, named for the footage, and the last line says so; PNG names in
// capitals are PNG names too.
TEST_F(ToolTest, WithoutOutputThePaletteIsNamedForTheFootage)
{
    WriteSequence();
    fixtures::WriteVideo(dir_ / "harbour.nut", {"rawvideo", 25, 1, 4, 4}, 3, FrameColor);
    // For an image sequence the number pattern and the underscore before it are dropped, so
    // shot_%04d.png gives shot.png.
    const struct {
        std::vector<std::string> args;
        const char* output;
    } cases[] = {
        {{SEQUENCE}, "shot.png"},
        {{"harbour.nut"}, "harbour.png"},
        {{"--frames", "3"}, "palette.png"}, // the built-in footage
        {{"harbour.nut", "-o", "HARBOUR.PNG"}, "HARBOUR.PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const ToolRun run = Render(c.args);
        // Render only records a failure, so this stops the test before it looks for a file that
        // was not written.
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / c.output));
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with(std::string(c.output) + ": ")) << run.out;
        // Removed so that the next case cannot pass on an old file. This matters where file names
        // ignore case: harbour.png would be found as HARBOUR.PNG.
        std::filesystem::remove(dir_ / c.output);
    }
}

TEST_F(ToolTest, ProgressShowsOnATerminalOnly)
{
    SKIP_UNDER_WINE("Wine's console on a Unix terminal redraws the text character by character");
    // Render sends standard error to a file, so this run sees no terminal and must print nothing
    // there.
    const ToolRun quiet = Render({"-o", "quiet.png", "--frames", "24"});
    EXPECT_EQ(quiet.err, "");

    // Called directly, without the helper that runs a render, so the render command has to be
    // given here.
    const ToolRun shown = RunToolOnTerminal({"render", "-o", "shown.png", "--frames", "24"}, dir_);
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_NE(shown.err.find("24/24 frames"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(" fps"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(" left"), std::string::npos) << shown.err;
}

TEST_F(ToolTest, FramesPastTheTableShareItsLastColumnWithAWarning)
{
    constexpr int64_t LONG_FOOTAGE = 30002; // frames 0 to 30001
    // Gives every frame here its own colour, since 30002 is less than 256 * 256: frame 30001 is
    // 117 * 256 + 49, so (49, 117, 7). The constant blue keeps even frame 0 apart from black.
    const auto color = [](int64_t frame, int, int) {
        return Rgb{static_cast<int>(frame % 256), static_cast<int>(frame / 256 % 256), 7};
    };
    fixtures::WriteVideo(dir_ / "long.nut", {"rawvideo", 25, 1, 2, 2}, LONG_FOOTAGE, color);
    // One column for each frame and a single row, so the image stays small while showing where
    // each frame went.
    const ToolRun run = Render({"long.nut", "-o", "palette.png", "--size", "30002x1"});
    EXPECT_NE(run.err.find("longer than 30001 frames"), std::string::npos) << run.err;
    const Image image = ReadPng(dir_ / "palette.png");
    ASSERT_EQ(image.width, 30002);
    EXPECT_EQ(image.At(29999, 0), color(29999, 0, 0));
    // Frame 30000 is drawn in this column first, and frame 30001 then replaces it.
    EXPECT_EQ(image.At(30000, 0), color(30001, 0, 0)); // the last frame rendered there
    EXPECT_EQ(image.At(30001, 0), BLACK);              // no table entry
}

TEST_F(ToolTest, FailuresAreOneLineAndLeaveNoOutput)
{
    WriteSequence();
    // Real containers with no frames in them, unlike garbage.mp4 below, which is no container at
    // all. The two must fail with different messages.
    fixtures::WriteVideo(dir_ / "empty.avi", {"mpeg4", 25, 1, 16, 16}, 0, FrameColor);
    fixtures::WriteVideo(dir_ / "headless.mkv", {"mpeg4", 25, 1, 16, 16}, 0, FrameColor);
    WriteFile(dir_ / "garbage.mp4", "this is not a video\n");
    std::filesystem::create_directory(dir_ / "a_directory");
    // An earlier palette under the usual output name. A failed render must neither remove it nor
    // replace it.
    WriteFile(dir_ / "palette.png", "an earlier palette");
    const FolderContents before = Contents();

    const struct {
        std::vector<std::string> args;
        int exit_code;
        const char* message;
    } cases[] = {
        {{"render", "missing.mp4", "-o", "palette.png"}, 1, "cannot open missing.mp4"},
        {{"render", "missing_%04d.png", "-o", "palette.png"}, 1, "missing_%04d.png"},
        {{"render", "garbage.mp4", "-o", "palette.png"}, 1, "garbage.mp4"},
        {{"render", "empty.avi", "-o", "palette.png"}, 1, "empty.avi has no frames"},
        {{"render", "headless.mkv", "-o", "palette.png"}, 1, "headless.mkv has no frames"},
        {{"render", SEQUENCE, "--start", "6", "-o", "palette.png"},
         1,
         "shot_%04d.png has 6 frames, all skipped by --start 6"},
        {{"render", SEQUENCE, "--start", "9", "-o", "palette.png"},
         1,
         "shot_%04d.png has 6 frames, all skipped by --start 9"},
        {{"render", SEQUENCE, "-o", "no_such_dir/palette.png"},
         1,
         "no_such_dir/palette.png: there is no folder no_such_dir"},
        {{"render", SEQUENCE, "-o", "a_directory"}, 1, "a_directory"},
        {{"render", SEQUENCE, "-o", "palette.png", "--colors", "no_such_dir/p.csv"},
         1,
         "no_such_dir/p.csv: there is no folder no_such_dir"},
        {{"render", SEQUENCE, "-o", "palette.png", "--plugin",
          StandIn(CHROMASTRANDER_RENDER_ERROR_PLUGIN)},
         1,
         "render of frame 2 failed with error code 7"},
        {{"render", SEQUENCE, "-o", "palette.png", "--colors", "palette.csv", "--report",
          "palette.html", "--plugin", StandIn(CHROMASTRANDER_RENDER_ERROR_PLUGIN)},
         1,
         "render of frame 2 failed with error code 7"},
        {{"render", SEQUENCE, "-o", "palette.png", "--report", "no_such_dir/p.html"},
         1,
         "no_such_dir/p.html: there is no folder no_such_dir"},
        {{"render", SEQUENCE, "-o", "palette.png", "--plugin",
          StandIn(CHROMASTRANDER_UNRELEASED_PLUGIN)},
         1,
         "render of frame 0: suite not released: PF World Suite"},
        {{"render", SEQUENCE, "-o", "palette.png", "--depth", "16", "--plugin",
          StandIn(CHROMASTRANDER_EIGHT_BIT_PLUGIN)},
         1,
         "does not take 16 bits per channel"},
        {{"render", SEQUENCE, "-o", "palette.png", "--linear", "--plugin",
          StandIn(CHROMASTRANDER_EIGHT_BIT_PLUGIN)},
         1,
         "does not take 16 bits per channel; --linear works at 16 bits: render without it"},
        {{"render", SEQUENCE, "-o", "palette.png", "--plugin", "garbage.mp4"},
         1,
         "cannot load plug-in garbage.mp4"},
        {{"render", SEQUENCE, "-o", "palette.png", "--plugin", "none.so"},
         1,
         "plug-in not found: none.so"},
        {{"about", "--plugin", "none.so"}, 1, "plug-in not found: none.so"},
        {{"render", SEQUENCE, "-o", "x.jpg"}, 2, "--output x.jpg: the palette is written as PNG"},
        {{"render", SEQUENCE, "-o", "palette.png", "--depth", "12"}, 2, "--depth: 12"},
        {{"render", SEQUENCE, "-o", "palette.png", "--mode", "sepia"}, 2, "--mode: sepia"},
        {{"render", SEQUENCE, "-o", "palette.png", "--hdr", "bright"},
         2,
         "--hdr: bright: choose sdr or as-is"},
        {{"render", SEQUENCE, "-o", "palette.png", "--size", "0x64"}, 2, "--size: 0x64"},
        {{"render", SEQUENCE, "-o", "palette.png", "--size", "wide"}, 2, "--size: wide"},
        {{"render", SEQUENCE, "-o", "palette.png", "--rate", "0"}, 2, "--rate: 0"},
        {{"render", SEQUENCE, "-o", "palette.png", "--frames", "0"}, 2, "--frames: 0"},
        {{"render", SEQUENCE, "-o", "palette.png", "--start", "-1"}, 2, "--start: -1"},
        {{"render", SEQUENCE, "-o", "palette.png", "--flush-at", "x"}, 2, "--flush-at: x"},
        {{"render", SEQUENCE, "-o", "palette.png", "--colors", "palette.png"}, 1, "same file"},
        {{"render", SEQUENCE, "-o", "new.png", "--colors", "./new.png"}, 1, "same file"},
        {{"render", SEQUENCE, "-o", "new.png", "--colors", "p.csv", "--report", "p.csv"},
         1,
         "same file"},
    };
    for (const auto& c : cases) {
        // Every case has at least two arguments, and the second tells more than the command's
        // name.
        SCOPED_TRACE(c.args[1] + " ... " + c.message);
        // The folder is compared with the one snapshot every time, so a file left behind by one
        // case would fail the later ones too.
        ExpectRefused(Run(c.args), {c.exit_code, c.message}, before);
    }
}

} // namespace
