// --start and --end as frame numbers or times: the frames rendered, at
// whole and at fractional rates, and the ranges refused.
#include "tool_test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr int FRAMES = 100;
constexpr int SIDE = 4;

// Each frame's colour tells its number.
Rgb IndexColor(int64_t frame, int /*x*/ = 0, int /*y*/ = 0)
{
    return {static_cast<int>(frame) * 2, 255 - static_cast<int>(frame), 60};
}

class TimeRangeTest : public ToolFolderTest {
  protected:
    void SetUp() override
    {
        ToolFolderTest::SetUp();
        fixtures::WriteVideo(dir_ / "film24.nut", {"rawvideo", 24, 1, SIDE, SIDE}, FRAMES,
                             IndexColor);
        fixtures::WriteVideo(dir_ / "ntsc.nut", {"rawvideo", 30000, 1001, SIDE, SIDE}, FRAMES,
                             IndexColor);
    }
};

// A start time begins at the frame on screen then; --end leaves out the
// frames that start at or after it. Frames at 30000/1001 fps start at
// multiples of 1001/30000 s: 1.001s is the start of frame 30 exactly, which
// floating point puts a hair before it, in frame 29.
TEST_F(TimeRangeTest, TimesAndFrameNumbersNameTheFramesRendered)
{
    const struct {
        const char* footage;
        std::vector<std::string> range;
        int first;
        int count;
    } cases[] = {
        {"film24.nut", {"--start", "0:01", "--end", "0:02"}, 24, 24},
        {"film24.nut", {"--start", "1.5s", "--end", "60"}, 36, 24},
        {"film24.nut", {"--start", "10", "--end", "0:01.5"}, 10, 26},
        {"film24.nut", {"--end", "0:00.5"}, 0, 12}, // frame 12 starts at 0.5 s
        {"film24.nut", {"--start", "0:00.51"}, 12, FRAMES - 12},
        {"film24.nut", {"--start", "0:00:03", "--frames", "5"}, 72, 5},
        {"film24.nut", {"--end", "1:00:00"}, 0, FRAMES}, // past the end
        {"film24.nut", {"--rate", "25", "--start", "0:01", "--end", "0:02"}, 25, 25},
        {"ntsc.nut", {"--start", "1.001s", "--end", "2.002s"}, 30, 30},
        {"ntsc.nut", {"--start", "0:01", "--end", "0:02"}, 29, 31},
        {"ntsc.nut", {"--start", "0:00.033366"}, 0, FRAMES}, // frame 1 starts at 0.0333667 s
        {"ntsc.nut", {"--start", "0:00.033367", "--end", "3"}, 1, 2},
        {"ntsc.nut", {"--start", "30", "--end", "3.003s"}, 30, 60},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{c.footage,  "-o",          "palette.png",
                                      "--colors", "palette.csv", "--verbose"};
        args.insert(args.end(), c.range.begin(), c.range.end());
        std::string what = c.footage;
        for (const std::string& arg : c.range) {
            what += " " + arg;
        }
        SCOPED_TRACE(what);
        const ToolRun run = RunRender(args);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::vector<Rgb> drawn = CsvColors(dir_ / "palette.csv");
        ASSERT_EQ(drawn.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(drawn.front(), IndexColor(c.first));
        EXPECT_EQ(drawn.back(), IndexColor(c.first + c.count - 1));
        EXPECT_NE(run.out.find("\nrange       frames " + std::to_string(c.first) + " to "),
                  std::string::npos)
            << run.out;
    }
}

TEST_F(TimeRangeTest, RangesThatAreEmptyMalformedOrNegativeAreRefused)
{
    const FolderContents before = Contents();
    const std::string help = " (see chromastrander render --help)";
    const struct {
        std::vector<std::string> range;
        int exit_code;
        std::string line; // found in standard error, after "chromastrander: "
    } cases[] = {
        {{"--start", "20", "--end", "10"}, 2, "--end 10 is not after --start 20" + help},
        {{"--start", "0:01", "--end", "10"},
         2,
         "--end 10 is not after --start 0:01 (frame 24) at 24 fps" + help},
        {{"--start", "0:01", "--end", "0:01"},
         2,
         "--end 0:01 (frame 24) is not after --start 0:01 (frame 24) at 24 fps" + help},
        {{"--end", "0"}, 2, "--end 0 is not after the first frame" + help},
        {{"--end", "5", "--frames", "3"},
         2,
         "--end and --frames both say where the render stops: give one of them" + help},
        {{"--start", "1:75"},
         2,
         "--start: 1:75: minutes and seconds after a colon run from 00 to 59" + help},
        {{"--end", "1:5"},
         2,
         "--end: 1:5: minutes and seconds after a colon are two digits, 00 to 59" + help},
        {{"--start", "-0:01"},
         2,
         "--start: -0:01: a place in the footage is never negative" + help},
        {{"--end", "1.5"}, 2, "--end: 1.5: a time needs a colon or an s, as in 1.5s" + help},
        {{"--end", "1:00:00:00"}, 2, "--end: 1:00:00:00: expected a frame number, or a time"},
        {{"--end", "0:01.1234567891"}, 2, "a time has 1 to 9 decimals after its point" + help},
        {{"--start", "0:05"},
         1,
         "film24.nut has 100 frames, all skipped by --start 0:05 (frame 120)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"film24.nut", "-o", "palette.png"};
        args.insert(args.end(), c.range.begin(), c.range.end());
        SCOPED_TRACE(c.line);
        ExpectRefused(RunRender(args), {c.exit_code, c.line}, before);
    }
}

} // namespace
