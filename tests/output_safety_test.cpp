// The chromastrander program and the files it writes over: never the footage
// it reads, however an output names it; an output it replaces keeps its
// permission bits; and a run that a signal stops (Ctrl-C, kill, a closed
// terminal) leaves no file of its own behind.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

using fixtures::FrameColor;
using fixtures::FRAMES;
using fixtures::ReadPng;

namespace {

constexpr int WIDTH = 16;
constexpr int HEIGHT = 16;
constexpr const char* SEQUENCE = "shot_%04d.png";
constexpr const char* EARLIER = "an earlier palette";
// A bound on waiting for the program to reach a point, far above what it
// takes even in the sanitize build, so that a hang fails instead of stalling.
constexpr auto PATIENCE = std::chrono::seconds(120);
constexpr auto POLL = std::chrono::milliseconds(2);

mode_t PermissionBits(const std::filesystem::path& path)
{
    struct stat file {};
    EXPECT_EQ(stat(path.c_str(), &file), 0) << path;
    return file.st_mode & 0777;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// A YUV4MPEG stream of grey frames, which FFmpeg reads from a pipe.
std::string Y4mFrames(int count)
{
    std::string stream = "YUV4MPEG2 W" + std::to_string(WIDTH) + " H" + std::to_string(HEIGHT) +
                         " F25:1 Ip A1:1 C420jpeg\n";
    for (int i = 0; i < count; ++i) {
        stream += "FRAME\n" + std::string(WIDTH * HEIGHT * 3 / 2, '\x80');
    }
    return stream;
}

class OutputSafetyTest : public ToolFolderTest {
  protected:
    // Opens the pipe `name` for writing once the program has opened it for
    // reading, which it does once it catches signals; -1 if it never does.
    int OpenOnceRead(const std::string& name, const StartedTool& run) const
    {
        const auto give_up = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < give_up && !run.Ended()) {
            const int pipe = open((dir_ / name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (pipe >= 0 || errno != ENXIO) { // ENXIO: no reader yet
                return pipe;
            }
            std::this_thread::sleep_for(POLL);
        }
        return -1;
    }
};

TEST_F(OutputSafetyTest, OutputsThatAreTheFootageAreRefusedAndTheFootageKept)
{
    fixtures::WriteVideo(dir_ / "clip.nut", {"rawvideo", 25, 1, WIDTH, HEIGHT}, FRAMES, FrameColor);
    std::filesystem::create_symlink("clip.nut", dir_ / "link.nut");
    std::filesystem::create_hard_link(dir_ / "clip.nut", dir_ / "hard.nut");
    fixtures::WritePngSequence(dir_ / SEQUENCE, 1001, FRAMES, WIDTH, HEIGHT, FrameColor);
    std::filesystem::create_symlink("shot_1003.png", dir_ / "frame_link.png");
    std::filesystem::create_hard_link(dir_ / "shot_1004.png", dir_ / "frame_hard.png");
    std::filesystem::create_directory(dir_ / "sub");
    // Any module will do: the run is refused before it is loaded.
    std::filesystem::copy_file(StandIn(CHROMASTRANDER_RENDER_ERROR_PLUGIN), dir_ / "effect.so");
    const FolderContents before = Contents();

    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"clip.nut", "-o", "clip.nut"}, "--output clip.nut is the footage"},
        {{"clip.nut", "-o", "./clip.nut"}, "--output ./clip.nut is clip.nut, the footage"},
        {{"clip.nut", "-o", "sub/../clip.nut"},
         "--output sub/../clip.nut is clip.nut, the footage"},
        {{"clip.nut", "-o", "link.nut"}, "--output link.nut is clip.nut, the footage"},
        {{"clip.nut", "-o", "hard.nut"}, "--output hard.nut is clip.nut, the footage"},
        {{"link.nut", "-o", "clip.nut"}, "--output clip.nut is link.nut, the footage"},
        {{"file:clip.nut", "-o", "clip.nut"}, "--output clip.nut is the footage"},
        {{"clip.nut", "-o", "palette.png", "--colors", "hard.nut"},
         "--colors hard.nut is clip.nut, the footage"},
        {{"clip.nut", "-o", "palette.png", "--report", "link.nut"},
         "--report link.nut is clip.nut, the footage"},
        {{SEQUENCE, "-o", "shot_1003.png"},
         "--output shot_1003.png is an image of the footage shot_%04d.png"},
        {{SEQUENCE, "-o", "frame_link.png"},
         "--output frame_link.png is shot_1003.png, an image of the footage shot_%04d.png"},
        {{SEQUENCE, "-o", "palette.png", "--colors", "frame_hard.png"},
         "--colors frame_hard.png is shot_1004.png, an image of the footage shot_%04d.png"},
        {{SEQUENCE, "-o", "palette.png", "--report", "shot_1002.png"},
         "--report shot_1002.png is an image of the footage shot_%04d.png"},
        // An image past the frames rendered is still one of the sequence's.
        {{SEQUENCE, "--frames", "2", "-o", "shot_1006.png"},
         "--output shot_1006.png is an image of the footage shot_%04d.png"},
        // Nor the module the run would load.
        {{"clip.nut", "--plugin", "effect.so", "-o", "effect.so"},
         "--output effect.so is the plug-in module"},
        {{"clip.nut", "--plugin", "effect.so", "-o", "palette.png", "--colors", "./effect.so"},
         "--colors ./effect.so is effect.so, the plug-in module"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " ... " + c.message);
        ExpectRefused(RunRender(c.args),
                      {1, c.message + std::string(": choose another name"), Match::Whole}, before);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.nut"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "frame_link.png"));
}

TEST_F(OutputSafetyTest, ReplacedOutputsKeepTheirPermissionBits)
{
    SKIP_UNDER_WINE("Unix permission bits have no counterpart on Windows");
    const mode_t modes[] = {0600, 0640, 0644, 0660, 0700, 0444};
    for (const mode_t mode : modes) {
        for (const char* name : {"palette.png", "palette.csv", "palette.html"}) {
            WriteFile(dir_ / name, EARLIER);
            ASSERT_EQ(chmod((dir_ / name).c_str(), mode), 0);
        }
        const ToolRun run = RunRender({"--frames", "2", "-o", "palette.png", "--colors",
                                       "palette.csv", "--report", "palette.html"});
        ASSERT_EQ(run.exit_code, 0) << std::oct << mode << "\n" << run.err;
        EXPECT_EQ(ReadPng(dir_ / "palette.png").width, 2) << std::oct << mode;
        EXPECT_EQ(PermissionBits(dir_ / "palette.png"), mode) << std::oct << mode;
        EXPECT_EQ(PermissionBits(dir_ / "palette.csv"), mode) << std::oct << mode;
        EXPECT_EQ(PermissionBits(dir_ / "palette.html"), mode) << std::oct << mode;
    }

    // Through a symbolic link: the file it leads to keeps its bits.
    std::filesystem::create_symlink("palette.png", dir_ / "link.png");
    ASSERT_EQ(chmod((dir_ / "palette.png").c_str(), 0600), 0);
    ASSERT_EQ(RunRender({"--frames", "3", "-o", "link.png"}).exit_code, 0);
    EXPECT_EQ(ReadPng(dir_ / "palette.png").width, 3);
    EXPECT_EQ(PermissionBits(dir_ / "palette.png"), 0600u);

    // A new file gets the usual bits for the user's umask.
    ASSERT_EQ(RunRender({"--frames", "2", "-o", "new.png"}).exit_code, 0);
    EXPECT_EQ(PermissionBits(dir_ / "new.png"), 0666 & ~CurrentUmask());
}

// The footage is a pipe that the test writes a few frames into and holds
// open, so the run cannot end before the signal arrives: the program reads
// the frames, waits for more, and goes on only once the test closes it.
TEST_F(OutputSafetyTest, ASignalStopsTheRunAndLeavesNoFileBehind)
{
    SKIP_UNDER_WINE("a signal sent to the process reaches Wine, not the program (Ctrl-C is a "
                    "console event on Windows)");
    const struct {
        int signal;
        const char* name;
        int exit_code;
    } cases[] = {{SIGHUP, "SIGHUP", 129}, {SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}};
    ASSERT_EQ(mkfifo((dir_ / "live.y4m").c_str(), 0644), 0);
    WriteFile(dir_ / "palette.png", EARLIER);
    const FolderContents before = Contents();
    const std::string frames = Y4mFrames(FRAMES);
    for (const auto& c : cases) {
        StartedTool started({"render", "live.y4m", "-o", "palette.png", "--colors", "palette.csv",
                             "--report", "palette.html"},
                            dir_);
        const int pipe = OpenOnceRead("live.y4m", started);
        ASSERT_GE(pipe, 0) << c.name << ": the program never opened its footage";
        EXPECT_EQ(write(pipe, frames.data(), frames.size()), static_cast<ssize_t>(frames.size()));
        EXPECT_EQ(kill(started.pid(), c.signal), 0) << c.name;
        close(pipe);
        SCOPED_TRACE(c.name);
        ExpectRefused(started.Wait(), {c.exit_code, "interrupted", Match::Whole}, before);
    }
}

} // namespace
