// Films as phones make them: a variable frame rate (30 fps, then 15 in low
// light), played at a constant rate in the film's own time; and a picture
// marked to be turned to be shown (portrait video), described, cropped and
// shown upright.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The phone clip: 30 fps, 15 fps from 10 s to 20 s, 30 fps again to 30 s,
// in ticks of 1/600 s (as phones count).
constexpr int TIMESCALE = 600;
constexpr int PHONE_SIDE = 8;
constexpr int64_t PLAYED_FRAMES = 900; // 30 s at 30 fps

std::vector<int64_t> PhoneTimes()
{
    std::vector<int64_t> times;
    for (int64_t tick = 0; tick < 30 * TIMESCALE;) {
        times.push_back(tick);
        const bool slow = tick >= 10 * TIMESCALE && tick < 20 * TIMESCALE;
        tick += slow ? TIMESCALE / 15 : TIMESCALE / 30;
    }
    return times;
}

// Each of the film's own frames has a colour of its own.
Rgb OwnColor(int64_t frame, int /*x*/ = 0, int /*y*/ = 0)
{
    return {static_cast<int>(frame % 256), 40 + 50 * static_cast<int>(frame / 256), 90};
}

// The film's frame on screen at frame `frame` of a render at
// `numerator`/`denominator` fps: the last to start at or before its time.
int64_t OwnFrameAt(const std::vector<int64_t>& times, int64_t frame, int64_t numerator,
                   int64_t denominator)
{
    int64_t own = 0;
    while (own + 1 < static_cast<int64_t>(times.size()) &&
           times[static_cast<size_t>(own + 1)] * numerator <= frame * denominator * TIMESCALE) {
        ++own;
    }
    return own;
}

class PhoneFootageTest : public ToolFolderTest {
  protected:
    void SetUp() override
    {
        ToolFolderTest::SetUp();
        fixtures::WritePhoneVideo(dir_ / "phone.mov", {PHONE_SIDE, PHONE_SIDE, TIMESCALE, times_},
                                  OwnColor);
    }

    const std::vector<int64_t> times_ = PhoneTimes();
};

// Each column is the frame on screen at its time, so that --start and --end
// name the film's real times, and --rate samples it at another rate.
TEST_F(PhoneFootageTest, ColumnsFollowTheFilmsRealTime)
{
    const std::vector<int64_t> keyframes = fixtures::KeyframesOf(dir_ / "phone.mov");
    // The keyframe at or before the film's frame `own`.
    const auto keyframe_of = [&keyframes](int64_t own) {
        int64_t found = 0;
        for (const int64_t keyframe : keyframes) {
            found = keyframe <= own ? keyframe : found;
        }
        return found;
    };
    const struct {
        std::vector<std::string> options;
        int64_t columns;
        int64_t first; // the frame at the constant rate that column 0 is lent
        int64_t step;  // and column k: first + k x step
        int64_t rate = 30;
        bool at_keyframes = false;
    } cases[] = {
        {{}, PLAYED_FRAMES, 0, 1},
        {{"--start", "0:10", "--end", "0:20"}, 300, 300, 1},
        {{"--start", "0:15"}, 450, 450, 1},
        {{"--start", "450", "--frames", "150"}, 150, 450, 1},
        {{"--columns", "90"}, 90, 0, 10},
        {{"--columns", "90", "--keyframes"}, 90, 0, 10, 30, true},
        {{"--rate", "60"}, 2 * PLAYED_FRAMES, 0, 1, 60},
        {{"--rate", "10", "--start", "0:12"}, 180, 120, 1, 10},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"phone.mov", "-o",          "palette.png",
                                      "--colors",  "palette.csv", "--verbose"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string what = "phone.mov";
        for (const std::string& option : c.options) {
            what += " " + option;
        }
        SCOPED_TRACE(what);
        const ToolRun run = RunRender(args);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.out.find("\ntime        " + std::to_string(c.rate) + " fps: time scale " +
                               std::to_string(c.rate) +
                               ", time step 1; a variable frame rate (25 fps on average)"),
                  std::string::npos)
            << run.out;
        const std::vector<Rgb> drawn = CsvColors(dir_ / "palette.csv");
        ASSERT_EQ(drawn.size(), static_cast<size_t>(c.columns));
        for (int64_t column = 0; column < c.columns; ++column) {
            int64_t own = OwnFrameAt(times_, c.first + column * c.step, c.rate, 1);
            own = c.at_keyframes ? keyframe_of(own) : own;
            ASSERT_EQ(drawn[static_cast<size_t>(column)], OwnColor(own)) << "column " << column;
        }
    }
}

// The verbose description, the page's header and its time axis (its rate
// and first frame) tell the same time as the columns.
TEST_F(PhoneFootageTest, ThePageAndTheRangeTellTheFilmsTime)
{
    const ToolRun run = RunRender({"phone.mov", "-o", "palette.png", "--report", "palette.html",
                                   "--start", "0:10", "--end", "0:20", "--verbose"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("\nrange       frames 300 to 599\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", 8x8, 900 frames\n"), std::string::npos) << run.out;
    const std::string page = Slurp(dir_ / "palette.html");
    for (const std::string fact :
         {"\"rate\":[30,1],\"start\":300,", "[\"Frames\",\"300 (300 to 599)\"]",
          "[\"Rate\",\"30 fps, from a variable frame rate (25 fps on average)\"]"}) {
        EXPECT_NE(page.find(fact), std::string::npos) << fact;
    }
}

// Timestamps that jitter by their rounding to milliseconds, or by a
// phone's clock, are a constant rate: every frame is lent once, in turn. A
// single frame missing is not: the frame before the gap stays on screen
// for its time, and the frames after it keep theirs. A clip at 15 fps for
// most of its time is played at the 30 of its fast start, losing no frame
// (its last lasting a frame at that rate).
TEST_F(PhoneFootageTest, WhichFilmsAreOfVariableRateAndAtWhatRateTheyPlay)
{
    constexpr int64_t FRAMES = 90;
    constexpr int64_t MISSING = 45;
    // Frame `frame`'s time in ticks of `timescale`, at 29.97 fps, moved by
    // up to 4 ms either way with `jitter`.
    const auto ntsc = [](int64_t frame, int64_t timescale, bool jitter) {
        const int64_t exact = (frame * timescale * 1001 + 15000) / 30000;
        return exact + (jitter && frame > 0 ? (frame * 7 % 5 - 2) * timescale / 450 : 0);
    };
    const struct {
        const char* name;
        int timescale;
        std::function<int64_t(int64_t)> time; // of the film's frame
        int64_t own_frames;
        bool variable;
        std::function<int64_t(int64_t)> shown; // the film's frame in column n
        int64_t columns = FRAMES;
    } cases[] = {
        {"rounded.mov", 1000, [&](int64_t frame) { return ntsc(frame, 1000, false); }, FRAMES,
         false, [](int64_t n) { return n; }},
        {"clock.mov", 90000, [&](int64_t frame) { return ntsc(frame, 90000, true); }, FRAMES, false,
         [](int64_t n) { return n; }},
        {"gap.mov", TIMESCALE,
         [](int64_t frame) { return (frame < MISSING ? frame : frame + 1) * TIMESCALE / 30; },
         FRAMES - 1, true,
         [](int64_t n) { return n <= MISSING ? std::min(n, MISSING - 1) : n - 1; }},
        {"dim.mov", TIMESCALE,
         [](int64_t frame) { return frame < 30 ? frame * 20 : 600 + (frame - 30) * 40; }, FRAMES,
         true, [](int64_t n) { return n < 30 ? n : 30 + (n - 30) / 2; }, 149},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int64_t> times;
        for (int64_t frame = 0; frame < c.own_frames; ++frame) {
            times.push_back(c.time(frame));
        }
        fixtures::WritePhoneVideo(dir_ / c.name, {PHONE_SIDE, PHONE_SIDE, c.timescale, times},
                                  OwnColor);
        const ToolRun run =
            RunRender({c.name, "-o", "palette.png", "--colors", "palette.csv", "--verbose"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out.find("\ntime        30 fps: time scale 30, time step 1; a variable "
                               "frame rate") != std::string::npos,
                  c.variable)
            << run.out;
        const std::vector<Rgb> drawn = CsvColors(dir_ / "palette.csv");
        ASSERT_EQ(drawn.size(), static_cast<size_t>(c.columns));
        for (int64_t column = 0; column < c.columns; ++column) {
            ASSERT_EQ(drawn[static_cast<size_t>(column)], OwnColor(c.shown(column)))
                << "column " << column;
        }
    }
}

// The rotated clips: 16x8 coded, shown as 8x16 when turned a quarter.
constexpr int CODED_WIDTH = 16;
constexpr int CODED_HEIGHT = 8;
constexpr int BARS = 2; // black rows at the top and bottom of the picture as shown
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb LEFT{200, 40, 0}; // the left half of the picture as shown
constexpr Rgb RIGHT{0, 40, 200};
constexpr Rgb MIDDLE{100, 40, 100}; // the two halves together

// Where pixel (x, y) of the coded picture is shown, turned `rotation`
// degrees clockwise.
std::pair<int, int> Shown(int x, int y, int rotation)
{
    switch (rotation) {
    case 90: // the coded picture's left column becomes the top row
        return {CODED_HEIGHT - 1 - y, x};
    case 180:
        return {CODED_WIDTH - 1 - x, CODED_HEIGHT - 1 - y};
    case 270:
        return {y, CODED_WIDTH - 1 - x};
    default:
        return {x, y};
    }
}

// Upright, as shown: LEFT and RIGHT halves between black bars at the top
// and bottom.
fixtures::Picture Upright(int rotation)
{
    const bool sideways = rotation == 90 || rotation == 270;
    const int width = sideways ? CODED_HEIGHT : CODED_WIDTH;
    const int height = sideways ? CODED_WIDTH : CODED_HEIGHT;
    return [=](int64_t /*frame*/, int x, int y) {
        const auto [shown_x, shown_y] = Shown(x, y, rotation);
        if (shown_y < BARS || shown_y >= height - BARS) {
            return BLACK;
        }
        return shown_x < width / 2 ? LEFT : RIGHT;
    };
}

std::vector<int64_t> ConstantTimes(int frames)
{
    std::vector<int64_t> times;
    for (int frame = 0; frame < frames; ++frame) {
        times.push_back(frame * TIMESCALE / 30);
    }
    return times;
}

// A clip whose picture is turned to be shown is described, cropped (as
// given and as found) and paged as shown, while its palette is that of
// the same pixels unturned.
class RotatedFootageTest : public ToolFolderTest {};

TEST_F(RotatedFootageTest, IsDescribedCroppedAndShownUpright)
{
    constexpr int FRAMES = 6;
    for (const int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(std::to_string(rotation) + " degrees");
        const bool sideways = rotation == 90 || rotation == 270;
        const int width = sideways ? CODED_HEIGHT : CODED_WIDTH;
        const int height = sideways ? CODED_WIDTH : CODED_HEIGHT;
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string turned = "turned.mov";
        fixtures::WritePhoneVideo(
            dir_ / turned, {CODED_WIDTH, CODED_HEIGHT, TIMESCALE, ConstantTimes(FRAMES), rotation},
            Upright(rotation));
        fixtures::WritePhoneVideo(dir_ / "unturned.mov",
                                  {CODED_WIDTH, CODED_HEIGHT, TIMESCALE, ConstantTimes(FRAMES)},
                                  Upright(rotation));

        // Described as shown, with a hint at its bars as shown.
        const ToolRun plain = RunRender({turned, "-o", "turned.png", "--colors", "turned.csv",
                                         "--report", "turned.html", "--verbose"});
        ASSERT_EQ(plain.exit_code, 0) << plain.err;
        const std::string coded =
            rotation == 0
                ? ""
                : " (coded 16x8, turned " + std::to_string(rotation) + "° clockwise to be shown)";
        EXPECT_NE(plain.out.find(", " + size + coded + ", 6 frames\n"), std::string::npos)
            << plain.out;
        EXPECT_NE(plain.err.find("the picture has black bars (2 rows top and bottom)"),
                  std::string::npos)
            << plain.err;
        EXPECT_NE(Slurp(dir_ / "turned.html").find("[\"Size\",\"" + size + "\"]"),
                  std::string::npos);
        // The palette is that of the same pixels unturned, byte for byte.
        ASSERT_EQ(
            RunRender({"unturned.mov", "-o", "unturned.png", "--colors", "unturned.csv"}).exit_code,
            0);
        EXPECT_EQ(Slurp(dir_ / "turned.png"), Slurp(dir_ / "unturned.png"));
        EXPECT_EQ(Slurp(dir_ / "turned.csv"), Slurp(dir_ / "unturned.csv"));

        // Cropped as shown: the bars found, a half named.
        const std::string inside =
            std::to_string(width) + "x" + std::to_string(height - 2 * BARS) + "+0+2";
        const struct {
            std::string crop;
            Rgb color;
            std::string described;
        } crops[] = {
            {"auto", MIDDLE,
             inside + " of " + size + ", inside black bars of 2 rows top and bottom"},
            {std::to_string(width / 2) + "x" + std::to_string(height - 2 * BARS) + "+0+2", LEFT,
             ", as given"},
            {std::to_string(width / 2) + "x" + std::to_string(height - 2 * BARS) + "+" +
                 std::to_string(width / 2) + "+2",
             RIGHT, ", as given"},
        };
        for (const auto& crop : crops) {
            SCOPED_TRACE("--crop " + crop.crop);
            const ToolRun run =
                RunRender({turned, "-o", "crop.png", "--colors", "crop.csv", "--report",
                           "crop.html", "--crop", crop.crop, "--verbose"});
            ASSERT_EQ(run.exit_code, 0) << run.err;
            EXPECT_NE(run.out.find("\ncrop        "), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(crop.described + "\n"), std::string::npos) << run.out;
            for (const Rgb& drawn : CsvColors(dir_ / "crop.csv")) {
                ASSERT_EQ(drawn, crop.color);
            }
        }
        // A rectangle of the coded picture's shape reaches outside a
        // picture shown sideways.
        const ToolRun outside = RunRender({turned, "-o", "crop.png", "--crop", "16x8+0+0"});
        if (sideways) {
            EXPECT_EQ(outside.exit_code, 2);
            EXPECT_NE(
                outside.err.find("--crop 16x8+0+0 reaches outside the 8x16 picture of " + turned),
                std::string::npos)
                << outside.err;
        } else {
            EXPECT_EQ(outside.exit_code, 0) << outside.err;
        }
    }
}

} // namespace
