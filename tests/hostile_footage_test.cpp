// The chromastrander program on footage and outputs that are broken, odd or
// made to do harm: files cut short, empty or of random bytes, folders, image
// sequences with gaps or with frames that change size, pictures too large to
// hold, and outputs that cannot be made or are not plain files. Each run ends
// in one clear line or a defined result, with an exit status below 128, no
// output or temporary file left behind, and (in the sanitize build, where the
// program itself is built with the sanitizers) no sanitizer report.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

using fixtures::COLORS;
using fixtures::FrameColor;
using fixtures::FRAMES;
using fixtures::Image;
using fixtures::ReadPng;

namespace {

constexpr int WIDTH = 16;
constexpr int HEIGHT = 16;
constexpr int RGB_BYTES = 3;
constexpr size_t RANDOM_BYTES = 64 * 1024;

// The same bytes on every run, so that a failure can be replayed.
std::string RandomBytes(size_t count)
{
    std::mt19937 generator(6);
    std::string bytes(count, '\0');
    std::ranges::generate(bytes, [&] { return static_cast<char>(generator()); });
    return bytes;
}

// A YUV4MPEG stream: a header that declares the picture size, and a frame far
// shorter than that size needs.
std::string Y4mDeclaring(int width, int height)
{
    return "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) +
           " F25:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(1000, '\x80');
}

// The renders started while it lives run on the first `cores` of the cores
// this process may use (or on all of them, where it may use fewer): FFmpeg
// starts a decoding thread for each core it may use.
class CoreLimit {
  public:
    explicit CoreLimit(int cores)
    {
        if (sched_getaffinity(0, sizeof before_, &before_) != 0) {
            return;
        }
        cpu_set_t limited;
        CPU_ZERO(&limited);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < cores; ++cpu) {
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &limited);
                ++kept;
            }
        }
        limited_ = sched_setaffinity(0, sizeof limited, &limited) == 0;
    }
    ~CoreLimit()
    {
        if (limited_) {
            sched_setaffinity(0, sizeof before_, &before_);
        }
    }
    CoreLimit(const CoreLimit&) = delete;
    CoreLimit& operator=(const CoreLimit&) = delete;

  private:
    cpu_set_t before_{};
    bool limited_ = false;
};

// Cores that renders are limited to in turn: FFmpeg's decoder on one
// thread, on two, and on more, where threads finish in any order.
constexpr int CORE_LIMITS[] = {1, 2, 8, CPU_SETSIZE};
constexpr int ALL_CORES[] = {CPU_SETSIZE};

// The program ended by itself, below 128, and no sanitizer spoke.
void ExpectCleanExit(const ToolRun& run, const std::string& what)
{
    EXPECT_EQ(run.signal, 0) << what << "\n" << run.err;
    EXPECT_GE(run.exit_code, 0) << what << "\n" << run.err;
    EXPECT_LT(run.exit_code, 128) << what << "\n" << run.err;
    SCOPED_TRACE(what);
    ExpectNoSanitizerReport(run);
}

class HostileFootageTest : public ToolFolderTest {
  protected:
    // Six frames of raw RGB, which FFmpeg stores as they are.
    void WriteRawVideo(const std::filesystem::path& path)
    {
        fixtures::WriteVideo(path, {"rawvideo", 25, 1, WIDTH, HEIGHT}, FRAMES, FrameColor);
    }

    // The same, cut in the middle of its last frame, as a copy that stopped.
    void WriteCutVideo(const std::filesystem::path& path)
    {
        WriteRawVideo(path);
        std::filesystem::resize_file(path, std::filesystem::file_size(path) -
                                               WIDTH * HEIGHT * RGB_BYTES / 2);
    }
};

TEST_F(HostileFootageTest, BrokenFootageAndUnwritableOutputsFailInOneLine)
{
    WriteFile(dir_ / "empty.mov", "");
    for (const char* name : {"random.mov", "random.mkv", "random.avi", "random.y4m"}) {
        WriteFile(dir_ / name, RandomBytes(RANDOM_BYTES));
    }
    // An MP4 keeps its index at the end: cut in half, it has none.
    fixtures::WriteVideo(dir_ / "cut.mp4", {"mpeg4", 25, 1, WIDTH, HEIGHT}, FRAMES, FrameColor);
    std::filesystem::resize_file(dir_ / "cut.mp4",
                                 std::filesystem::file_size(dir_ / "cut.mp4") / 2);
    WriteCutVideo(dir_ / "cut.nut");
    std::filesystem::create_directory(dir_ / "shots.mov");
    std::filesystem::create_directory(dir_ / "frames");
    // 1001 to 1006 without 1004; 0 to 5 without 2 and 3.
    fixtures::WritePngSequence(dir_ / "gap_%04d.png", 1001, 3, WIDTH, HEIGHT, FrameColor);
    fixtures::WritePngSequence(dir_ / "gap_%04d.png", 1005, 2, WIDTH, HEIGHT, FrameColor);
    fixtures::WritePngSequence(dir_ / "early_%02d.png", 0, 2, WIDTH, HEIGHT, FrameColor);
    fixtures::WritePngSequence(dir_ / "early_%02d.png", 4, 2, WIDTH, HEIGHT, FrameColor);
    // Sizes that FFmpeg takes but no layer should, and ones that it refuses.
    WriteFile(dir_ / "huge.y4m", Y4mDeclaring(16000, 16000));
    WriteFile(dir_ / "huger.y4m", Y4mDeclaring(30000, 30000));
    WriteFile(dir_ / "a_file", "not a folder");
    const FolderContents before = Contents();

    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"empty.mov"}, "empty.mov is empty"},
        {{"random.mov"}, "cannot open random.mov: not a video or image that FFmpeg can read"},
        {{"random.mkv"}, "cannot open random.mkv: not a video or image that FFmpeg can read"},
        {{"random.avi"}, "cannot open random.avi: not a video or image that FFmpeg can read"},
        {{"random.y4m"}, "cannot open random.y4m: not a video or image that FFmpeg can read"},
        {{"cut.mp4"}, "cannot open cut.mp4: not a video or image that FFmpeg can read, or damaged"},
        {{"cut.nut"}, "cannot decode frame 5 of cut.nut: the file is damaged or cut short there"},
        {{"shots.mov"},
         "shots.mov is a folder: name a video in it, or its images as a sequence "
         "such as shots.mov/shot_%04d.png"},
        {{"frames"}, "frames is a folder"},
        {{"gap_%04d.png"}, "gap_%04d.png has a gap: gap_1004.png is missing"},
        {{"early_%02d.png"}, "early_%02d.png has a gap: early_02.png to early_03.png are missing"},
        {{"huge.y4m"},
         "huge.y4m has frames of 16000x16000 pixels, more than the 134217728 a "
         "layer may hold"},
        {{"huger.y4m"}, "cannot open huger.y4m: not a video or image that FFmpeg can read"},
        {{"-o", "a_file/palette.png"}, "cannot write a_file/palette.png: a_file is not a folder"},
        {{"-o", "/proc/palette.png"},
         "cannot write /proc/palette.png: cannot create a file in /proc"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (std::ranges::find(args, "-o") == args.end()) {
            args.insert(args.end(), {"-o", "palette.png"});
        }
        SCOPED_TRACE(c.args[0] + " ... " + c.message);
        ExpectRefused(RunRender(args), {1, c.message, Match::AtStart}, before);
    }
}

TEST_F(HostileFootageTest, ACutVideoRendersTheFramesBeforeTheCutWhenToldHowMany)
{
    WriteCutVideo(dir_ / "cut.nut");
    const ToolRun run = RunRender({"cut.nut", "--frames", "5", "-o", "palette.png"});
    ExpectCleanExit(run, "cut.nut");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Image image = ReadPng(dir_ / "palette.png");
    ASSERT_EQ(image.width, 5);
    for (int x = 0; x < image.width; ++x) {
        ExpectColumn(image, x, COLORS[static_cast<size_t>(x)]);
    }
}

// Films cut short as a copy that stopped leaves them, with B-frames: an MP4
// whose index comes first, so that it still opens; Matroska, whose reader
// only logs that the file ended too soon; AVI; MPEG-TS, whose reader hands
// on the last picture cut as if it were whole, cut in the middle of a
// transport packet and at the end of one; and a raw H.264 stream, the same.
// Every way of rendering them fails in one line naming the frame where
// reading stops and the --frames that renders the frames before it, which
// then renders, and FFmpeg's own lines never show, not even with --verbose.
// The TS and H.264 films are rendered with FFmpeg decoding on one core, on
// two and on more: the line and the palette of the frames before the cut
// are the same every time. The whole films render in every way, one palette
// each.
TEST_F(HostileFootageTest, AFilmCutShortFailsHoweverItIsRendered)
{
    constexpr int CUT_FRAMES = 90;
    constexpr int CUT_SIZE = 32;
    // Pictures of a few transport packets each, so that a cut lands inside one.
    constexpr int DETAIL_WIDTH = 160;
    constexpr int DETAIL_HEIGHT = 96;
    constexpr uintmax_t TS_PACKET = 188;
    const auto moving = [](int64_t frame, int x, int y) {
        return Rgb{static_cast<int>((x * 8 + frame * 5) % 256), static_cast<int>(y * 8 % 256),
                   static_cast<int>(frame * 3 % 256)};
    };
    // Detail that moves, which costs bytes in every picture.
    const auto textured = [](int64_t frame, int x, int y) {
        const auto hash = static_cast<uint32_t>((x + frame * 3) * 7919 ^ y * 104729) * 2654435761u;
        return Rgb{static_cast<int>(hash >> 24), static_cast<int>(y * 2 % 256),
                   static_cast<int>((x + frame) % 256)};
    };
    for (const std::string name : {"cut.mp4", "cut.mkv", "cut.avi"}) {
        fixtures::WriteVideo(dir_ / name,
                             {"libx264", 25, 1, CUT_SIZE, CUT_SIZE, 2, "movflags=+faststart"},
                             CUT_FRAMES, moving);
        std::filesystem::resize_file(dir_ / name, std::filesystem::file_size(dir_ / name) / 2);
    }
    // The TS film one stretch from its only keyframe, as x264 encodes a
    // short film unless told otherwise; the H.264 stream a keyframe every
    // 12 frames.
    for (const auto& [name, gop] :
         {std::pair{"whole.ts", CUT_FRAMES}, std::pair{"whole.h264", 12}}) {
        fixtures::WriteVideo(dir_ / name,
                             {"libx264", 25, 1, DETAIL_WIDTH, DETAIL_HEIGHT, 2, "", gop},
                             CUT_FRAMES, textured);
    }
    std::filesystem::copy_file(dir_ / "whole.h264", dir_ / "cut.h264");
    std::filesystem::resize_file(dir_ / "cut.h264",
                                 std::filesystem::file_size(dir_ / "cut.h264") / 2);
    const uintmax_t ts_half = std::filesystem::file_size(dir_ / "whole.ts") / 2 / TS_PACKET;
    for (const auto& [name, size] : {std::pair{"cut.ts", ts_half * TS_PACKET + TS_PACKET / 2},
                                     std::pair{"cut_at_packet.ts", ts_half * TS_PACKET}}) {
        std::filesystem::copy_file(dir_ / "whole.ts", dir_ / name);
        std::filesystem::resize_file(dir_ / name, size);
    }
    const std::string damaged = ": the file is damaged or cut short there";
    const std::string remedy = " renders the frames before it";
    const std::vector<std::string> ways[] = {
        {}, {"--columns", "10", "--keyframes"}, {"--columns", "10"}, {"--crop", "auto"}};
    for (const std::string name :
         {"cut.mp4", "cut.mkv", "cut.avi", "cut.ts", "cut_at_packet.ts", "cut.h264"}) {
        const bool silent = name.ends_with(".ts") || name.ends_with(".h264");
        for (const std::vector<std::string>& way : ways) {
            std::set<std::string> refusals;
            std::set<std::string> palettes;
            for (const int cores :
                 silent ? std::span<const int>(CORE_LIMITS) : std::span<const int>(ALL_CORES)) {
                const CoreLimit limit(cores);
                std::vector<std::string> args = {name, "-o", "palette.png", "--verbose"};
                args.insert(args.end(), way.begin(), way.end());
                SCOPED_TRACE(name + (way.empty() ? "" : " " + way[0] + " " + way.back()) + ", " +
                             std::to_string(cores) + " cores");
                const FolderContents before = Contents();
                const ToolRun run = RunRender(args);
                ExpectRefused(run, {1, "cannot ", Match::AtStart}, before);
                EXPECT_EQ(run.err.find(" @ 0x"), std::string::npos) << run.err;
                EXPECT_EQ(run.out.find(" @ 0x"), std::string::npos) << run.out;
                refusals.insert(run.err);
                // "cannot read frame N of NAME: ...; --frames N renders ..."
                const size_t frame_at = run.err.find(" frame ");
                const size_t of = run.err.find(" of " + name + damaged);
                ASSERT_NE(frame_at, std::string::npos) << run.err;
                ASSERT_NE(of, std::string::npos) << run.err;
                const std::string frame = run.err.substr(frame_at + 7, of - frame_at - 7);
                EXPECT_NE(run.err.find("; --frames " + frame + remedy + "\n"), std::string::npos)
                    << run.err;
                const int frames = std::stoi(frame);
                EXPECT_GT(frames, CUT_FRAMES / 4) << run.err;
                EXPECT_LT(frames, CUT_FRAMES * 3 / 4) << run.err;

                args.insert(args.end(), {"--frames", frame, "--colors", "palette.csv"});
                const ToolRun shorter = RunRender(args);
                ExpectCleanExit(shorter, name);
                EXPECT_EQ(shorter.exit_code, 0) << shorter.err;
                const std::string what = way.empty() || way[0] == "--crop"
                                             ? frame + " frames,"
                                             : "10 columns over " + frame + " frames,";
                EXPECT_NE(shorter.out.find("palette.png: " + what), std::string::npos)
                    << shorter.out;
                palettes.insert(ReadText(dir_ / "palette.csv"));
            }
            EXPECT_EQ(refusals.size(), 1u) << name;
            EXPECT_EQ(palettes.size(), 1u) << name;
        }
    }
    for (const std::string name : {"whole.ts", "whole.h264"}) {
        for (const std::vector<std::string>& way : ways) {
            std::set<std::string> palettes;
            for (const int cores : CORE_LIMITS) {
                const CoreLimit limit(cores);
                std::vector<std::string> args = {name, "-o", "palette.png", "--colors",
                                                 "palette.csv"};
                args.insert(args.end(), way.begin(), way.end());
                SCOPED_TRACE(name + (way.empty() ? "" : " " + way[0] + " " + way.back()) + ", " +
                             std::to_string(cores) + " cores");
                const ToolRun run = RunRender(args);
                ExpectCleanExit(run, name);
                ASSERT_EQ(run.exit_code, 0) << run.err;
                const std::string frames = std::to_string(CUT_FRAMES) + " frames,";
                const std::string what =
                    way.empty() || way[0] == "--crop" ? frames : "10 columns over " + frames;
                EXPECT_NE(run.out.find("palette.png: " + what), std::string::npos) << run.out;
                palettes.insert(ReadText(dir_ / "palette.csv"));
            }
            EXPECT_EQ(palettes.size(), 1u) << name << (way.empty() ? "" : " " + way[0]);
        }
    }
}

// Damage that the decoder does not report, or conceals: bytes overwritten
// in the middle of an FFV1 film, which keeps no checksums, and of an H.264
// film with B-frames, whose decoder would fill what it cannot decode from
// other pictures, which its other threads may still be decoding. Either
// gives frames of whatever the damaged parts decode to, and the same frames
// on every run, on one core or many: the render, its threads taking turns
// as they happen to, draws one palette.
TEST_F(HostileFootageTest, UnreportedDamageAveragesAlikeOnEveryRun)
{
    constexpr int RUNS = 3;
    const auto moving = [](int64_t frame, int x, int y) {
        return Rgb{static_cast<int>((x * 4 + frame * 5) % 256),
                   static_cast<int>((y * 5 + frame) % 256), static_cast<int>(frame * 3 % 256)};
    };
    // Detail that changes from frame to frame, so that each picture takes
    // its decoding threads a while and several are decoded at once.
    const auto busy = [](int64_t frame, int x, int y) {
        const auto at = static_cast<uint32_t>((x * 7 + frame * 3) * (y * 13 + 5) + x * y);
        return Rgb{static_cast<int>(at % 256), static_cast<int>((at >> 8) % 256),
                   static_cast<int>((x + y + frame) % 256)};
    };
    const auto random_middle = [](std::string& bytes) {
        constexpr size_t OVERWRITTEN = 600;
        bytes.replace(bytes.size() / 2, OVERWRITTEN, RandomBytes(OVERWRITTEN));
    };
    // Every seventh byte of 600 flipped in three places.
    const auto three_places = [](std::string& bytes) {
        constexpr size_t SPAN = 600;
        constexpr size_t STEP = 7;
        for (const size_t start : {bytes.size() / 3, bytes.size() / 2, bytes.size() * 2 / 3}) {
            for (size_t i = start; i < start + SPAN; i += STEP) {
                bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
            }
        }
    };
    const struct {
        const char* name;
        fixtures::VideoFormat format;
        int64_t frames;
        fixtures::Picture picture;
        std::function<void(std::string&)> damage;
    } films[] = {
        {"overwritten.nut", {"ffv1", 25, 1, 64, 48}, 60, moving, random_middle},
        {"flipped.mp4", {"libx264", 25, 1, 640, 360, 2}, 120, busy, three_places},
    };
    for (const auto& film : films) {
        SCOPED_TRACE(film.name);
        fixtures::WriteVideo(dir_ / film.name, film.format, film.frames, film.picture);
        std::string bytes = ReadText(dir_ / film.name);
        film.damage(bytes);
        WriteFile(dir_ / film.name, bytes);

        std::set<std::string> palettes;
        for (const int cores : CORE_LIMITS) {
            const CoreLimit limit(cores);
            for (int run = 0; run < RUNS; ++run) {
                const ToolRun rendered =
                    RunRender({film.name, "-o", "palette.png", "--colors", "palette.csv"});
                ExpectCleanExit(rendered, film.name);
                ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
                palettes.insert(ReadText(dir_ / "palette.csv"));
            }
        }
        EXPECT_EQ(palettes.size(), 1u) << "renders gave " << palettes.size() << " palettes";
    }
}

// Each frame is lent as the layer at its own size, so the effect averages
// the picture as it is, not a copy scaled to the first frame's size: the
// narrow frame's three columns of blue and four of white average to 4/7 of
// white in red and green, which scaling would blur.
TEST_F(HostileFootageTest, FramesThatChangeSizeAreAveragedAtTheirOwnSize)
{
    constexpr int SPLIT_FRAME = 2;
    constexpr int SPLIT_WIDTH = 7;
    constexpr int BLUE_COLUMNS = 3;
    const struct {
        int width;
        int height;
        int bits;
    } frames[] = {{32, 24, 8}, {64, 8, 8},     {SPLIT_WIDTH, 5, 8},
                  {1, 1, 8},   {301, 203, 16}, {24, 32, 8}};
    for (int i = 0; i < FRAMES; ++i) {
        const auto& f = frames[static_cast<size_t>(i)];
        const int scale = f.bits == 16 ? 257 : 1;
        fixtures::WritePngSequence(
            dir_ / "sizes_%d.png", i, 1, f.width, f.height,
            [&](int64_t, int x, int) {
                const Rgb c = i == SPLIT_FRAME && x >= BLUE_COLUMNS
                                  ? Rgb{255, 255, 255}
                                  : COLORS[static_cast<size_t>(i)];
                return Rgb{c.red * scale, c.green * scale, c.blue * scale};
            },
            f.bits);
    }
    const int white = SPLIT_WIDTH - BLUE_COLUMNS;
    const struct {
        const char* depth;
        int max;       // of a channel in the PNG
        int tolerance; // at 16 bits, through the host's 0..32768 and back
    } depths[] = {{"8", 255, 0}, {"16", 65535, 2}};
    for (const auto& d : depths) {
        const ToolRun run = RunRender({"sizes_%d.png", "--depth", d.depth, "-o", "palette.png"});
        ExpectCleanExit(run, d.depth);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const Image image = ReadPng(dir_ / "palette.png");
        ASSERT_EQ(image.width, FRAMES) << d.depth;
        for (int x = 0; x < FRAMES; ++x) {
            const Rgb c = COLORS[static_cast<size_t>(x)];
            const auto scaled = [&](int v) { return v * d.max / 255; };
            const Rgb expected =
                x == SPLIT_FRAME
                    ? Rgb{d.max * white / SPLIT_WIDTH, d.max * white / SPLIT_WIDTH, d.max}
                    : Rgb{scaled(c.red), scaled(c.green), scaled(c.blue)};
            ExpectColumn(image, x, expected, x == SPLIT_FRAME ? d.tolerance : d.tolerance / 2);
        }
    }
}

// A device or a pipe as the output is written as it is, never replaced by a
// file renamed over it (as root, over /dev/null too); a symbolic link stays a
// link to the palette.
TEST_F(HostileFootageTest, OutputsThatAreNotPlainFilesAreWrittenThrough)
{
    SKIP_UNDER_WINE("Wine shows Unix symbolic links, pipes and devices as plain files");
    WriteRawVideo(dir_ / "shot.nut");
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0644), 0);
    // Open for reading first, so that the program's open does not wait; the
    // palette is small enough to sit in the pipe until it is read.
    const int reader = open((dir_ / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_symlink("palettes/shot.png", dir_ / "link.png");
    std::filesystem::create_directory(dir_ / "palettes");

    const ToolRun piped = RunRender({"shot.nut", "-o", "pipe"});
    ExpectCleanExit(piped, "pipe");
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    std::string png;
    char buffer[4096];
    for (ssize_t got; (got = read(reader, buffer, sizeof buffer)) > 0;) {
        png.append(buffer, static_cast<size_t>(got));
    }
    close(reader);
    WriteFile(dir_ / "from_pipe.png", png);
    EXPECT_EQ(ReadPng(dir_ / "from_pipe.png").width, FRAMES);
    EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "pipe"));

    const ToolRun linked = RunRender({"shot.nut", "-o", "link.png"});
    ExpectCleanExit(linked, "link.png");
    EXPECT_EQ(linked.exit_code, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.png"));
    EXPECT_EQ(ReadPng(dir_ / "palettes" / "shot.png").width, FRAMES);
    EXPECT_EQ(Files(),
              (std::set<std::string>{"from_pipe.png", "link.png", "palettes", "pipe", "shot.nut"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "palettes"),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
