// The chromastrander program over many films at once: several footage
// arguments or a folder of them, each rendered into --output-dir as
// NAME.png (and NAME.csv) by a process of its own. What would make two films
// write one file is refused before anything renders; a film that fails
// leaves nothing and stops no other; a signal stops every film.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

using fixtures::FRAMES;
using fixtures::Image;
using fixtures::ReadPng;

namespace {

constexpr int WIDTH = 32;
constexpr int HEIGHT = 24;
constexpr const char* HELP = " (see chromastrander render --help)";
// A bound on waiting for the program to reach a point, far above what it
// takes even in the sanitize build, so that a hang fails instead of stalling.
constexpr auto PATIENCE = std::chrono::seconds(120);
constexpr auto POLL = std::chrono::milliseconds(2);
// Frames enough that the slow module renders them for minutes.
constexpr int LONG_FILM = 10000;

// Frame `frame` of film `film`: each film and each frame a colour of its own.
Rgb FilmColor(int film, int64_t frame)
{
    return {30 * film + 20, static_cast<int>(frame) * 30 + 10, 220 - 30 * film};
}

fixtures::Picture FilmPicture(int film)
{
    return [film](int64_t frame, int, int) { return FilmColor(film, frame); };
}

// The line of the summary for `footage`, without its line break.
std::string SummaryLine(const std::string& out, const std::string& footage)
{
    const size_t start = out.find("\n  " + footage + " ");
    if (start == std::string::npos) {
        return {};
    }
    return out.substr(start + 1, out.find('\n', start + 1) - start - 1);
}

std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args) {
        text += arg + " ";
    }
    return text;
}

// Orphans of the program (children it left running) become the tests'
// children while this lives, so that they can be told apart from none.
class AdoptedOrphans {
  public:
    AdoptedOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptedOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    AdoptedOrphans(const AdoptedOrphans&) = delete;
    AdoptedOrphans& operator=(const AdoptedOrphans&) = delete;

    // Whether any process that the program started is left, running or
    // ended and not waited for.
    static bool AnyLeft()
    {
        siginfo_t info{};
        return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0; // else ECHILD: none
    }
};

class BatchTest : public ToolFolderTest {
  protected:
    // FRAMES frames in the colours of film `film`, stored losslessly.
    void WriteFilm(const std::filesystem::path& path, int film, int rate = 25) const
    {
        std::filesystem::create_directories((dir_ / path).parent_path());
        const std::filesystem::path extension = path.extension();
        const std::string codec = extension == ".mov"                          ? "qtrle"
                                  : extension == ".avi" || extension == ".mkv" ? "png"
                                                                               : "rawvideo";
        fixtures::WriteVideo(dir_ / path, {codec, rate, 1, WIDTH, HEIGHT}, FRAMES,
                             FilmPicture(film));
    }

    // The names of what `folder` (in the test's folder) holds.
    std::set<std::string> FilesIn(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // The palette shows film `film`'s frames, one column each.
    void ExpectPaletteOf(const std::string& png, int film) const
    {
        const Image image = ReadPng(dir_ / png);
        ASSERT_EQ(image.width, FRAMES) << png;
        for (int x = 0; x < FRAMES; ++x) {
            ExpectColumn(image, x, FilmColor(film, x), 1);
        }
    }

    // Waits until the output folder holds `count` files, finished or not;
    // false if it never does.
    bool WaitForFiles(const StartedTool& run, size_t count) const
    {
        const auto give_up = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < give_up && !run.Ended()) {
            std::error_code error;
            if (std::filesystem::is_directory(dir_ / "out", error) &&
                FilesIn("out").size() >= count) {
                return true;
            }
            std::this_thread::sleep_for(POLL);
        }
        return false;
    }
};

TEST_F(BatchTest, AFolderStandsForTheFilmsDirectlyInIt)
{
    std::filesystem::create_directories(dir_ / "clips" / "sub");
    const struct {
        const char* file;
        int film;           // its colours, for a film
        const char* passed; // why it is passed over; nullptr for a film
    } files[] = {
        {"c.avi", 2, nullptr},
        {"a.nut", 0, nullptr},
        {"b.mov", 1, nullptr},
        {"notes.txt", 0, "not a video that FFmpeg can read"},
        {"still.png", 0, "a still image"},
        {"empty.mp4", 0, "empty"},
        {"sub", 0, "a folder"},
    };
    for (const auto& f : files) {
        if (f.passed == nullptr) {
            WriteFilm(std::filesystem::path("clips") / f.file, f.film);
        }
    }
    WriteFile(dir_ / "clips" / "notes.txt", "the films of the first week\n");
    WriteFile(dir_ / "clips" / "empty.mp4", "");
    fixtures::WritePngSequence(dir_ / "clips" / "still%d.png", 0, 1, WIDTH, HEIGHT, FilmPicture(3));
    std::filesystem::rename(dir_ / "clips" / "still0.png", dir_ / "clips" / "still.png");
    WriteFilm("clips/sub/d.nut", 3); // in a folder of the folder: not one of its films

    const ToolRun run = RunRender({"clips", "--output-dir", "out", "--csv", "--html", "--verbose"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(FilesIn("out"), (std::set<std::string>{"a.png", "a.csv", "a.html", "a.json", "b.png",
                                                     "b.csv", "b.html", "b.json", "c.png", "c.csv",
                                                     "c.html", "c.json", "index.html"}));
    for (const auto& f : files) {
        const std::string file = std::string("clips/") + f.file;
        if (f.passed == nullptr) {
            const std::string name = std::filesystem::path(f.file).stem().string();
            ExpectPaletteOf("out/" + name + ".png", f.film);
            EXPECT_NE(SummaryLine(run.out, file).find(" 6 frames "), std::string::npos) << run.out;
        } else {
            EXPECT_NE(run.out.find("passed over " + file + ": " + f.passed), std::string::npos)
                << run.out;
        }
    }
    // In name order, whatever order the folder lists them in.
    const size_t a = run.out.find("  clips/a.nut ");
    const size_t b = run.out.find("  clips/b.mov ");
    const size_t c = run.out.find("  clips/c.avi ");
    EXPECT_LT(a, b) << run.out;
    EXPECT_LT(b, c) << run.out;
    EXPECT_NE(run.out.find("3 films: 3 rendered\n"), std::string::npos) << run.out;

    // What is passed over is said only with --verbose.
    const ToolRun quiet = RunRender({"clips", "--output-dir", "quiet"});
    ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
    EXPECT_EQ(quiet.out.find("passed over"), std::string::npos) << quiet.out;
    EXPECT_EQ(FilesIn("quiet"), (std::set<std::string>{"a.png", "a.json", "b.png", "b.json",
                                                       "c.png", "c.json", "index.html"}));
}

TEST_F(BatchTest, EachFilmIsNamedForItsFileOrItsSequence)
{
    const struct {
        const char* footage; // a file, or a sequence's pattern
        const char* name;
    } cases[] = {
        {"film.final.mkv", "film.final"}, {"shot_%04d.png", "shot"},
        {"take.%03d.png", "take"},        {"reel1/%04d_graded.png", "graded"},
        {"frames/%04d.png", "frames"},    {"x_%02d_v2.png", "x_v2"},
        {"file:clip.nut", "clip"},
    };
    std::vector<std::string> args{"--output-dir", "out"};
    std::set<std::string> expected{"index.html"};
    int film = 0;
    for (const auto& c : cases) {
        const std::filesystem::path path(std::string(c.footage).substr(
            std::string_view(c.footage).starts_with("file:") ? 5 : 0));
        std::filesystem::create_directories(dir_ / path.parent_path());
        if (path.extension() == ".png") {
            fixtures::WritePngSequence(dir_ / path, 1, FRAMES, WIDTH, HEIGHT, FilmPicture(film));
        } else {
            WriteFilm(path, film);
        }
        args.push_back(c.footage);
        expected.insert(std::string(c.name) + ".png");
        expected.insert(std::string(c.name) + ".json");
        ++film;
    }
    const ToolRun run = RunRender(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(FilesIn("out"), expected);
    film = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.footage);
        ExpectPaletteOf(std::string("out/") + c.name + ".png", film++);
    }
}

TEST_F(BatchTest, AFailingFilmLeavesNothingAndStopsNoOther)
{
    SKIP_UNDER_WINE("a stand-in module built for Linux kills the film");
    WriteFilm("first.nut", 0);
    WriteFilm("last.nut", 2);
    WriteFile(dir_ / "garbage.mp4", "this is not a video\n");
    fixtures::WriteVideo(dir_ / "empty.avi", {"mpeg4", 25, 1, WIDTH, HEIGHT}, 0, FilmPicture(1));
    WriteFilm("doomed.nut", 1, 30);
    // Cut short: its keyframes before the cut would make a palette, but it
    // fails as a single render of it fails.
    fixtures::WriteVideo(dir_ / "cut.mkv", {"libx264", 25, 1, WIDTH, HEIGHT, 2}, 60,
                         FilmPicture(1));
    std::filesystem::resize_file(dir_ / "cut.mkv",
                                 std::filesystem::file_size(dir_ / "cut.mkv") / 2);
    const ToolRun cut_alone =
        RunRender({"cut.mkv", "-o", "cut.png", "--columns", "6", "--keyframes"});
    ASSERT_EQ(cut_alone.exit_code, 1) << cut_alone.err;
    const std::string cut_error =
        cut_alone.err.substr(std::string("chromastrander: ").size(),
                             cut_alone.err.size() - std::string("chromastrander: \n").size());
    EXPECT_TRUE(cut_error.starts_with("cannot read frame ")) << cut_error;
    const struct {
        const char* footage;
        std::vector<std::string> options;
        std::string error;
        bool drawn; // the films around it show their colours
    } cases[] = {
        {"garbage.mp4",
         {},
         "cannot open garbage.mp4: not a video or image that FFmpeg can read, or damaged",
         true},
        {"missing.nut", {}, "cannot open missing.nut: No such file or directory", true},
        {"empty.avi", {}, "empty.avi has no frames", true},
        {"cut.mkv", {"--columns", "6", "--keyframes"}, cut_error, true},
        // Killed while it renders, as the system kills a process that runs
        // out of memory: it had no chance to remove its temporary files.
        {"doomed.nut",
         {"--plugin", CHROMASTRANDER_KILLED_PLUGIN},
         "the render ended on Killed (signal 9)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.footage);
        std::filesystem::remove_all(dir_ / "out");
        std::vector<std::string> args{"first.nut",    c.footage, "last.nut",
                                      "--output-dir", "out",     "--csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = RunRender(args);
        EXPECT_EQ(run.exit_code, 1) << run.err;
        ExpectNoSanitizerReport(run);
        // Its record says why, for the folder's index.
        const std::string record =
            std::filesystem::path(c.footage).replace_extension(".json").string();
        EXPECT_EQ(FilesIn("out"),
                  (std::set<std::string>{"first.png", "first.csv", "first.json", "last.png",
                                         "last.csv", "last.json", record, "index.html"}));
        const std::string recorded = Slurp(dir_ / "out" / record);
        EXPECT_NE(recorded.find("\"succeeded\": false"), std::string::npos) << recorded;
        EXPECT_NE(recorded.find("\"error\": \"" + c.error + "\""), std::string::npos) << recorded;
        EXPECT_NE(run.err.find("chromastrander: " + std::string(c.footage) + ": " + c.error + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.out.find("3 films: 2 rendered, 1 failed\n"), std::string::npos) << run.out;
        for (const char* good : {"first.nut", "last.nut"}) {
            const std::string line = SummaryLine(run.out, good);
            EXPECT_NE(line.find(" 6 frames "), std::string::npos) << run.out;
            EXPECT_TRUE(line.ends_with(" s  ok")) << run.out;
        }
        EXPECT_TRUE(SummaryLine(run.out, c.footage).ends_with(" s  " + c.error)) << run.out;
        // In the order given.
        EXPECT_LT(run.out.find("  first.nut "), run.out.find(std::string("  ") + c.footage))
            << run.out;
        EXPECT_LT(run.out.find(std::string("  ") + c.footage), run.out.find("  last.nut "))
            << run.out;
        if (c.drawn) {
            ExpectPaletteOf("out/first.png", 0);
            ExpectPaletteOf("out/last.png", 2);
        }
    }
}

// Refused with one line and exit status 2 before any film renders, the
// folder left as it was: no output folder made, no palette written.
TEST_F(BatchTest, OutputsThatWouldCollideAreRefusedBeforeAnyFilmRenders)
{
    WriteFilm("a.nut", 0);
    WriteFilm("b.nut", 1);
    WriteFilm("sub/a.mov", 2);
    WriteFilm("shot.nut", 3);
    WriteFilm("Shot.mov", 2);
    WriteFilm("take_1.nut", 0);
    WriteFilm("index.nut", 1);
    fixtures::WritePngSequence(dir_ / "shot_%04d.png", 1, 2, WIDTH, HEIGHT, FilmPicture(1));
    fixtures::WritePngSequence(dir_ / "take_%d.png", 1, 2, WIDTH, HEIGHT, FilmPicture(1));
    std::filesystem::create_directory(dir_ / "linked");
    std::filesystem::create_hard_link(dir_ / "b.nut", dir_ / "linked" / "a.png");
    std::filesystem::create_directory(dir_ / "linked_csv");
    std::filesystem::create_hard_link(dir_ / "a.nut", dir_ / "linked_csv" / "b.csv");
    std::filesystem::copy_file(StandIn(CHROMASTRANDER_RENDER_ERROR_PLUGIN), dir_ / "a.png");
    const FolderContents before = Contents();

    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"a.nut", "sub/a.mov", "--output-dir", "out"},
         "a.nut and sub/a.mov would both be written as out/a.png: render them into different "
         "folders, or rename one"},
        {{"shot_%04d.png", "b.nut", "shot.nut", "--output-dir", "out"},
         "shot_%04d.png and shot.nut would both be written as out/shot.png: render them into "
         "different folders, or rename one"},
        // One file where case is not told apart (Windows, macOS).
        {{"shot.nut", "Shot.mov", "--output-dir", "out"},
         "shot.nut and Shot.mov would both be written as out/Shot.png: render them into "
         "different folders, or rename one"},
        {{"a.nut", "a.nut", "--output-dir", "out"},
         "a.nut and a.nut would both be written as out/a.png: render them into different "
         "folders, or rename one"},
        // Every shard looks at the whole batch, so each refuses alike.
        {{"a.nut", "sub/a.mov", "--output-dir", "out", "--shard", "0/2"},
         "a.nut and sub/a.mov would both be written as out/a.png: render them into different "
         "folders, or rename one"},
        {{"a.nut", "sub/a.mov", "--output-dir", "out", "--shard", "1/2"},
         "a.nut and sub/a.mov would both be written as out/a.png: render them into different "
         "folders, or rename one"},
        // The batch writes the folder's index at its end.
        {{"a.nut", "index.nut", "--output-dir", "out", "--html"},
         "index.nut's page would be written as out/index.html, the index of the folder's "
         "palettes: render it into a folder of its own, or rename it"},
        {{"sub", "sub/a.mov", "--output-dir", "out"},
         "sub/a.mov and sub/a.mov would both be written as out/a.png: render them into "
         "different folders, or rename one"},
        // An output that is a file the batch reads, as a single render refuses it.
        {{"take_1.nut", "take_%d.png", "--output-dir", "."},
         "take_1.nut's palette ./take_1.png is take_1.png, an image of the footage take_%d.png: "
         "choose another name"},
        {{"a.nut", "b.nut", "--output-dir", "linked"},
         "a.nut's palette linked/a.png is b.nut, the footage: choose another name"},
        {{"a.nut", "b.nut", "--output-dir", "linked_csv", "--csv"},
         "b.nut's CSV linked_csv/b.csv is a.nut, the footage: choose another name"},
        {{"a.nut", "--output-dir", ".", "--plugin", "a.png"},
         "a.nut's palette ./a.png is a.png, the plug-in module: choose another name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        ExpectRefused(RunRender(c.args), {2, c.message, Match::Whole}, before);
    }
}

TEST_F(BatchTest, OutputsOfOneFilmAreRefusedForSeveral)
{
    WriteFilm("a.nut", 0);
    WriteFilm("b.nut", 1);
    WriteFilm("clips/c.nut", 2);
    const FolderContents before = Contents();
    const struct {
        std::vector<std::string> args;
        int exit_code;
        std::string message;
    } cases[] = {
        {{"a.nut", "b.nut", "-o", "palette.png"},
         2,
         "--output names one palette, but 2 films are given: render them into a folder with "
         "--output-dir DIR" +
             std::string(HELP)},
        {{"a.nut", "b.nut", "clips", "--colors", "palette.csv"},
         2,
         "--colors names one CSV, but 3 films are given: use --output-dir DIR with --csv" +
             std::string(HELP)},
        {{"a.nut", "b.nut", "--output-dir", "out", "--colors", "palette.csv"},
         2,
         "--colors names one CSV: with --output-dir, --csv writes DIR/NAME.csv beside each "
         "palette" +
             std::string(HELP)},
        {{"a.nut", "b.nut", "--report", "palette.html"},
         2,
         "--report names one page, but 2 films are given: use --output-dir DIR with --html" +
             std::string(HELP)},
        {{"a.nut", "b.nut", "--output-dir", "out", "--report", "palette.html"},
         2,
         "--report names one page: with --output-dir, --html writes DIR/NAME.html beside each "
         "palette" +
             std::string(HELP)},
        {{"a.nut", "-o", "palette.png", "--html"},
         2,
         "--html goes with --output-dir; with --output, name the page with --report" +
             std::string(HELP)},
        {{"a.nut", "--output-dir", "out", "-o", "palette.png"},
         2,
         "--output and --output-dir both say where the palette goes: choose one" +
             std::string(HELP)},
        {{"a.nut", "b.nut"},
         2,
         "2 films are given: name a folder for their palettes with --output-dir DIR" +
             std::string(HELP)},
        {{"a.nut", "-o", "palette.png", "--csv"},
         2,
         "--csv goes with --output-dir; with --output, name the CSV with --colors" +
             std::string(HELP)},
        {{"a.nut", "-o", "palette.png", "--jobs", "2"},
         2,
         "--jobs renders several films at once: name them with --output-dir DIR" +
             std::string(HELP)},
        {{"--output-dir", "out"},
         2,
         "--output-dir needs footage: name films, or a folder of them" + std::string(HELP)},
        {{"a.nut", "b.nut", "--output-dir", "out", "--jobs", "0"},
         2,
         "--jobs: 0: expected a whole number of 1 or more" + std::string(HELP)},
        {{"a.nut", "-o", "palette.png", "--shard", "0/2"},
         2,
         "--shard goes with a batch: name its films with --output-dir DIR" + std::string(HELP)},
        {{"a.nut", "-o", "palette.png", "--force"},
         2,
         "--force goes with a batch: name its films with --output-dir DIR" + std::string(HELP)},
        {{"a.nut", "b.nut", "--output-dir", "out", "--shard", "2/2"},
         2,
         "--shard: 2/2: the parts are counted from 0: K is at most N - 1" + std::string(HELP)},
        {{"a.nut", "b.nut", "--output-dir", "out", "--shard", "1"},
         2,
         "--shard: 1: expected K/N, the K-th of N parts counted from 0, such as 0/4" +
             std::string(HELP)},
        {{"a.nut", "b.nut", "--output-dir", "out", "--shard", "0/0"},
         2,
         "--shard: 0/0: expected K/N, the K-th of N parts counted from 0, such as 0/4" +
             std::string(HELP)},
        // One folder is one footage argument: it says what to do instead.
        {{"clips", "-o", "palette.png"},
         1,
         "clips is a folder: name a video in it, or its images as a sequence such as "
         "clips/shot_%04d.png; --output-dir DIR renders each video in it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        ExpectRefused(RunRender(c.args), {c.exit_code, c.message, Match::Whole}, before);
    }
}

// Each film renders in a process of its own, given the batch's options: its
// palette is the one a single render of it writes, byte for byte, however
// many render at once.
TEST_F(BatchTest, TwoJobsWriteWhatSingleRendersWrite)
{
    const auto index_color = [](int64_t frame, int x, int) {
        const int spread = x < WIDTH / 2 ? 6 : -6;
        return Rgb{static_cast<int>(frame % 16) * 14 + 20 + spread,
                   static_cast<int>(frame / 16 % 16) * 14 + 20 + spread, 128 + spread};
    };
    fixtures::WritePngSequence(dir_ / "shot_%04d.png", 1, 30, WIDTH, HEIGHT, index_color);
    fixtures::WriteVideo(dir_ / "reordered.mp4", {"mpeg4", 25, 1, WIDTH, HEIGHT, 2}, 90,
                         index_color);
    fixtures::WriteVideo(dir_ / "lossless.mov", {"qtrle", 24000, 1001, WIDTH, HEIGHT}, 40,
                         index_color);
    fixtures::WriteVideo(dir_ / "raw.nut", {"rawvideo", 25, 1, WIDTH, HEIGHT}, 50, index_color);
    const struct {
        const char* footage;
        const char* name;
    } films[] = {{"shot_%04d.png", "shot"},
                 {"reordered.mp4", "reordered"},
                 {"lossless.mov", "lossless"},
                 {"raw.nut", "raw"}};
    const std::vector<std::string> option_sets[] = {
        {},
        {"--columns", "7"},
        {"--depth", "16", "--mode", "luminance", "--size", "40x9"},
        {"--columns", "5", "--keyframes", "--start", "3", "--flush-at", "2"},
        {"--crop", "8x6+2+2", "--linear", "--end", "0:00.25"},
    };
    for (const std::vector<std::string>& options : option_sets) {
        SCOPED_TRACE(Joined(options));
        std::filesystem::remove_all(dir_ / "batch");
        std::filesystem::remove_all(dir_ / "single");
        std::filesystem::create_directory(dir_ / "single");
        std::vector<std::string> batch{"--output-dir", "batch", "--csv", "--jobs", "2"};
        for (const auto& film : films) {
            batch.push_back(film.footage);
            std::vector<std::string> single{film.footage, "-o",
                                            std::string("single/") + film.name + ".png", "--colors",
                                            std::string("single/") + film.name + ".csv"};
            single.insert(single.end(), options.begin(), options.end());
            const ToolRun run = RunRender(single);
            ASSERT_EQ(run.exit_code, 0) << film.footage << "\n" << run.err;
        }
        batch.insert(batch.end(), options.begin(), options.end());
        const ToolRun run = RunRender(batch);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        std::set<std::string> outputs = FilesIn("batch");
        std::erase_if(outputs, [](const std::string& file) {
            return file.ends_with(".json") || file == "index.html";
        });
        EXPECT_EQ(outputs, FilesIn("single"));
        for (const auto& film : films) {
            for (const char* extension : {".png", ".csv"}) {
                const std::string file = film.name + std::string(extension);
                EXPECT_EQ(Slurp(dir_ / "batch" / file), Slurp(dir_ / "single" / file)) << file;
            }
        }
    }
}

// Each film's record says what it was rendered from: a batch run again
// renders only the films whose footage, options, outputs or record are not
// what the record says, or all of them with --force.
TEST_F(BatchTest, ABatchRunAgainRendersOnlyWhatIsMissingOrChanged)
{
    WriteFilm("a.nut", 0);
    WriteFilm("b.nut", 1);
    WriteFilm("c.nut", 2);
    const std::vector<std::string> films{"a.nut", "b.nut", "c.nut", "--output-dir", "out", "--csv"};
    const auto render_again = [&](std::vector<std::string> options) {
        std::vector<std::string> args = films;
        args.insert(args.end(), options.begin(), options.end());
        return RunRender(args);
    };
    ASSERT_EQ(render_again({}).exit_code, 0);
    const struct {
        const char* change;
        std::function<void()> make;
        std::vector<std::string> options;
        std::set<std::string> rendered; // the rest skipped
    } cases[] = {
        {"nothing", [] {}, {}, {}},
        {"a film's footage", [this] { WriteFilm("b.nut", 3); }, {}, {"b.nut"}},
        {"a palette removed",
         [this] { std::filesystem::remove(dir_ / "out" / "c.png"); },
         {},
         {"c.nut"}},
        {"a CSV removed",
         [this] { std::filesystem::remove(dir_ / "out" / "a.csv"); },
         {},
         {"a.nut"}},
        {"a record removed",
         [this] { std::filesystem::remove(dir_ / "out" / "b.json"); },
         {},
         {"b.nut"}},
        {"a record that is not one",
         [this] { WriteFile(dir_ / "out" / "c.json", "{\"a\": 1"); },
         {},
         {"c.nut"}},
        {"an option that shapes the palette",
         [] {},
         {"--mode", "luminance"},
         {"a.nut", "b.nut", "c.nut"}},
        {"that option taken back", [] {}, {}, {"a.nut", "b.nut", "c.nut"}},
        {"an option that says more, and draws the same", [] {}, {"--verbose"}, {}},
        {"an output asked for now", [] {}, {"--html"}, {"a.nut", "b.nut", "c.nut"}},
        {"--force", [] {}, {"--html", "--force"}, {"a.nut", "b.nut", "c.nut"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        const ToolRun run = render_again(c.options);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        for (const char* film : {"a.nut", "b.nut", "c.nut"}) {
            const std::string line = SummaryLine(run.out, film);
            EXPECT_NE(line.find(" 6 frames "), std::string::npos) << run.out;
            EXPECT_TRUE(
                line.ends_with(c.rendered.contains(film) ? " s  ok" : "  ok, rendered before"))
                << film << "\n"
                << run.out;
        }
        const size_t skipped = 3 - c.rendered.size();
        const std::string counts = "3 films: " + std::to_string(c.rendered.size()) + " rendered" +
                                   (skipped > 0 ? ", " + std::to_string(skipped) + " skipped" : "");
        EXPECT_NE(run.out.find(counts + "\n"), std::string::npos) << run.out;
        const bool verbose = !c.options.empty() && c.options.front() == "--verbose";
        EXPECT_EQ(run.out.find("skipping " + std::to_string(skipped) + " films rendered before") !=
                      std::string::npos,
                  verbose && skipped > 0)
            << run.out;
    }
    ExpectPaletteOf("out/b.png", 3);
}

// A record is written after the film's outputs, whole or not at all: a
// batch killed outright leaves none for the film it was rendering, which
// renders again, while the film it had finished does not.
TEST_F(BatchTest, ABatchKilledOutrightRendersAgainOnlyWhatWasMissing)
{
    SKIP_UNDER_WINE("a signal sent to the process reaches Wine, not the program");
    constexpr int SLOW_FRAMES = 150; // seconds with the slow module
    WriteFilm("done.nut", 0);
    fixtures::WriteVideo(dir_ / "slow.nut", {"rawvideo", 25, 1, 8, 8}, SLOW_FRAMES, FilmPicture(1));
    const std::vector<std::string> args{"render",
                                        "done.nut",
                                        "slow.nut",
                                        "--output-dir",
                                        "out",
                                        "--plugin",
                                        StandIn(CHROMASTRANDER_SLOW_PLUGIN)};
    {
        const AdoptedOrphans orphans;
        StartedTool started(args, dir_, Group::ItsOwn);
        // done.png and done.json, then slow.nut's temporary palette.
        ASSERT_TRUE(WaitForFiles(started, 3)) << "the films never got under way";
        EXPECT_EQ(kill(started.pid(), SIGKILL), 0);
        EXPECT_EQ(started.Wait().signal, SIGKILL);
        // Its film, told to stop, ends and takes away its temporary files.
        while (waitpid(-1, nullptr, 0) > 0) {
        }
    }
    EXPECT_EQ(FilesIn("out"), (std::set<std::string>{"done.png", "done.json"}));
    std::vector<std::string> again(args.begin() + 1, args.end());
    const ToolRun run = RunRender(again);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("2 films: 1 rendered, 1 skipped\n"), std::string::npos) << run.out;
    EXPECT_TRUE(SummaryLine(run.out, "done.nut").ends_with("  ok, rendered before")) << run.out;
    EXPECT_TRUE(SummaryLine(run.out, "slow.nut").ends_with(" s  ok")) << run.out;
    EXPECT_EQ(FilesIn("out"), (std::set<std::string>{"done.png", "done.json", "slow.png",
                                                     "slow.json", "index.html"}));
}

// N shards, run at once on one folder, render each film once between them,
// and write no index; `index` then shows them all.
TEST_F(BatchTest, ShardsCoverTheBatchOnce)
{
    constexpr int FILMS = 7;
    constexpr int SHARDS = 4;
    std::vector<std::string> films;
    for (int film = 0; film < FILMS; ++film) {
        films.push_back("clips/f" + std::to_string(film) + ".nut");
        WriteFilm(films.back(), film % 4);
    }
    std::vector<std::unique_ptr<StartedTool>> shards;
    for (int shard = 0; shard < SHARDS; ++shard) {
        shards.push_back(std::make_unique<StartedTool>(
            std::vector<std::string>{"render", "clips", "--output-dir", "out", "--csv", "--shard",
                                     std::to_string(shard) + "/" + std::to_string(SHARDS)},
            dir_));
    }
    std::set<std::string> expected;
    for (int shard = 0; shard < SHARDS; ++shard) {
        SCOPED_TRACE("shard " + std::to_string(shard));
        const ToolRun run = shards[shard]->Wait();
        ASSERT_EQ(run.exit_code, 0) << run.err;
        // Dealt round: film i to shard i mod N.
        const int count = (FILMS - shard + SHARDS - 1) / SHARDS;
        const std::string films_text = std::to_string(count) + (count == 1 ? " film" : " films");
        EXPECT_NE(run.out.find(films_text + ": " + std::to_string(count) + " rendered\n"),
                  std::string::npos)
            << run.out;
        for (int film = 0; film < FILMS; ++film) {
            EXPECT_EQ(SummaryLine(run.out, films[film]).empty(), film % SHARDS != shard) << run.out;
        }
        EXPECT_EQ(run.out.find("index"), std::string::npos) << run.out;
    }
    for (int film = 0; film < FILMS; ++film) {
        const std::string name = "f" + std::to_string(film);
        ExpectPaletteOf("out/" + name + ".png", film % 4);
        for (const char* extension : {".png", ".csv", ".json"}) {
            expected.insert(name + extension);
        }
    }
    EXPECT_EQ(FilesIn("out"), expected);

    const ToolRun index = Run({"index", "out"});
    ASSERT_EQ(index.exit_code, 0) << index.err;
    EXPECT_EQ(index.out, "out/index.html: 7 palettes\n");
    const std::string page = Slurp(dir_ / "out" / "index.html");
    for (int film = 0; film < FILMS; ++film) {
        EXPECT_NE(page.find("src=\"f" + std::to_string(film) + ".png\""), std::string::npos);
    }
}

TEST_F(BatchTest, AnIndexNeedsAFolderOfRecords)
{
    std::filesystem::create_directory(dir_ / "empty");
    WriteFile(dir_ / "empty" / "notes.json", "{\"not\": \"a record\"}\n");
    const FolderContents before = Contents();
    const struct {
        std::vector<std::string> args;
        int exit_code;
        std::string message;
    } cases[] = {
        {{"index", "missing"}, 1, "missing is not a folder"},
        {{"index", "empty"},
         1,
         "empty holds no film's record (NAME.json): render films into it with --output-dir "
         "first"},
        {{"index"}, 2, "folder is required (see chromastrander index --help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        ExpectRefused(Run(c.args), {c.exit_code, c.message, Match::Whole}, before);
    }
}

// A name's letters outside ASCII take one column each on a terminal (wide
// ones two, accents none), however many bytes they are.
TEST_F(BatchTest, TheSummaryLinesUpNamesOfAnyLetters)
{
    const struct {
        const char* footage;
        size_t width; // on a terminal
    } films[] = {
        {"plain.nut", 9},
        {"caf\u00e9.nut", 8},
        {"cafe\u0301.nut", 8},
        {"\u65e5\u672c.nut", 8},
        {"\u0436\u0443\u0440\u043d\u0430\u043b.nut", 10},
    };
    std::vector<std::string> args{"--output-dir", "out"};
    int film = 0;
    for (const auto& f : films) {
        WriteFilm(f.footage, film++);
        args.push_back(f.footage);
    }
    const ToolRun run = RunRender(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    constexpr size_t WIDEST = 10;
    for (const auto& f : films) {
        const std::string line = SummaryLine(run.out, f.footage);
        const std::string after = line.substr(2 + std::string(f.footage).size());
        EXPECT_TRUE(after.starts_with(std::string(WIDEST - f.width + 2, ' ') + "6 frames"))
            << f.footage << "\n"
            << run.out;
    }
}

// The films render through a module that takes a while over each frame, so
// that the two long ones are still in progress when the signal comes: it
// must stop them. The first film, done by then, keeps its palette.
TEST_F(BatchTest, ASignalStopsEveryFilmAndLeavesNoChildNorFileBehind)
{
    SKIP_UNDER_WINE("a signal sent to the process reaches Wine, not the program (Ctrl-C is a "
                    "console event on Windows)");
    const struct {
        int signal;
        const char* name;
        bool to_group; // to the batch's whole process group, as the terminal sends it
        int exit_code;
    } cases[] = {
        {SIGINT, "Ctrl-C", true, 130},
        {SIGINT, "SIGINT", false, 130},
        {SIGTERM, "SIGTERM", false, 143},
        {SIGHUP, "the terminal closed", true, 129},
    };
    WriteFilm("done.nut", 0);
    fixtures::WriteVideo(dir_ / "long1.nut", {"rawvideo", 25, 1, 8, 8}, LONG_FILM, FilmPicture(1));
    std::filesystem::copy_file(dir_ / "long1.nut", dir_ / "long2.nut");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_ / "out");
        const AdoptedOrphans orphans;
        StartedTool started({"render", "done.nut", "long1.nut", "long2.nut", "--output-dir", "out",
                             "--csv", "--jobs", "2", "--plugin",
                             StandIn(CHROMASTRANDER_SLOW_PLUGIN)},
                            dir_, Group::ItsOwn);
        // long2 starts once done.nut has ended; each film makes its
        // temporary files as it starts.
        ASSERT_TRUE(WaitForFiles(started, 7)) << "the films never got under way";
        EXPECT_EQ(kill(c.to_group ? -started.pid() : started.pid(), c.signal), 0);
        const ToolRun run = started.Wait();
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        ExpectNoSanitizerReport(run);
        EXPECT_TRUE(run.err.ends_with("chromastrander: interrupted\n")) << run.err;
        EXPECT_NE(run.out.find("3 films: 1 rendered, 2 interrupted\n"), std::string::npos)
            << run.out;
        // No index: the batch did not end.
        EXPECT_EQ(FilesIn("out"), (std::set<std::string>{"done.png", "done.csv", "done.json"}));
        EXPECT_FALSE(AdoptedOrphans::AnyLeft()) << "a film's process outlived the batch";
    }
}

TEST_F(BatchTest, OneProgressLineForTheBatchOnATerminal)
{
    SKIP_UNDER_WINE("Wine's console on a Unix terminal redraws the text character by character");
    WriteFilm("a.nut", 0);
    WriteFilm("b.nut", 1);
    const ToolRun run =
        RunToolOnTerminal({"render", "a.nut", "b.nut", "--output-dir", "out"}, dir_);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("0/2 films"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1/2 films"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("  b.nut"), std::string::npos) << run.err;
    // The films' own progress is not drawn over it.
    EXPECT_EQ(run.err.find(" fps"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn("out"),
              (std::set<std::string>{"a.png", "a.json", "b.png", "b.json", "index.html"}));
}

} // namespace
