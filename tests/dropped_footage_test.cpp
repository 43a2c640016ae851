// Footage dropped onto the program: Explorer starts it with the dropped
// path as its only argument, as `chromastrander FILM` in a terminal does. A
// film renders into NAME.png and NAME.html beside itself, a folder's films
// each beside them; any other lone word is read as the command line it is.
#include "tool_test_support.h"

#include <gtest/gtest.h>

using fixtures::Image;
using fixtures::ReadPng;

namespace {

constexpr int WIDTH = 32;
constexpr int HEIGHT = 24;
constexpr int DROPPED_COLUMNS = 1920;

class DroppedFootageTest : public ToolFolderTest {
  protected:
    void WriteFilm(const std::filesystem::path& path, int64_t frames = fixtures::FRAMES) const
    {
        std::filesystem::create_directories((dir_ / path).parent_path());
        const std::string codec = path.extension() == ".mkv" ? "png" : "rawvideo"; // else NUT
        fixtures::WriteVideo(dir_ / path, {codec, 25, 1, WIDTH, HEIGHT}, frames,
                             fixtures::FrameColor);
    }

    // The palette that `render FILM --columns 1920` writes, as bytes.
    std::string RenderedAlone(const std::string& film) const
    {
        const ToolRun run = RunRender({film, "--columns", std::to_string(DROPPED_COLUMNS), "-o",
                                       "alone.png", "--report", "alone.html"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return Slurp(dir_ / "alone.png");
    }

    std::set<std::string> FilesIn(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    void ExpectPageOf(const std::filesystem::path& page) const
    {
        const std::string html = Slurp(dir_ / page);
        EXPECT_NE(html.find("<html"), std::string::npos) << page << " is no page";
    }
};

TEST_F(DroppedFootageTest, AFilmRendersBesideItselfAsNamePngAndNameHtml)
{
    // Named as Explorer names it (the whole path, spaces and all), and as a
    // terminal in the film's own folder does.
    for (const std::string& film :
         std::vector<std::string>{"films/a night out.nut", "harbour.mkv"}) {
        WriteFilm(film);
        const std::string name = std::filesystem::path(film).replace_extension().string();
        const ToolRun run = Run({film});
        ASSERT_EQ(run.exit_code, 0) << film << ": " << run.err;
        ExpectNoSanitizerReport(run);
        const Image palette = ReadPng(dir_ / (name + ".png"));
        EXPECT_EQ(palette.width, DROPPED_COLUMNS) << film;
        EXPECT_EQ(Slurp(dir_ / (name + ".png")), RenderedAlone(film)) << film;
        ExpectPageOf(name + ".html");
        EXPECT_EQ(run.err.find("Press a key"), std::string::npos)
            << "a run without a window of its own waited for a key: " << run.err;
    }
}

TEST_F(DroppedFootageTest, AFolderRendersEachOfItsFilmsBesideIt)
{
    WriteFilm("week/monday.mkv");
    WriteFilm("week/tuesday.nut", 4);
    WriteFile(dir_ / "week" / "notes.txt", "two days\n");
    const ToolRun run = Run({"week"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Each film's palette and page, and the batch's records and index.
    EXPECT_EQ(FilesIn("week"),
              (std::set<std::string>{"monday.mkv", "monday.png", "monday.html", "monday.json",
                                     "tuesday.nut", "tuesday.png", "tuesday.html", "tuesday.json",
                                     "notes.txt", "index.html"}));
    EXPECT_EQ(Slurp(dir_ / "week" / "monday.png"), RenderedAlone("week/monday.mkv"));
    EXPECT_EQ(Slurp(dir_ / "week" / "tuesday.png"), RenderedAlone("week/tuesday.nut"));
    ExpectPageOf("week/tuesday.html");
    EXPECT_NE(run.out.find("2 films: 2 rendered"), std::string::npos) << run.out;

    // Dropped again, what it wrote is passed over, and the films rendered
    // whole before are skipped, their palettes as they were.
    const std::string palette = Slurp(dir_ / "week" / "monday.png");
    const ToolRun again = Run({"week"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_NE(again.out.find("2 films: 0 rendered, 2 skipped"), std::string::npos) << again.out;
    EXPECT_EQ(Slurp(dir_ / "week" / "monday.png"), palette);
}

TEST_F(DroppedFootageTest, OtherLoneWordsAreReadAsTheCommandLine)
{
    WriteFilm("-film.nut");
    WriteFile(dir_ / "about", "a note\n"); // a command's name stays the command
    const FolderContents before = Contents();
    const ToolRun about = Run({"about"});
    EXPECT_EQ(about.exit_code, 0) << about.err;
    EXPECT_EQ(Contents(), before);
    // An option is one, whatever a file is named; a path that is not there
    // is a mistyped command.
    ExpectRefused(Run({"-film.nut"}), {2, "-film.nut"}, before);
    ExpectRefused(Run({"no such film.mp4"}), {2, "no such film.mp4"}, before);
}

} // namespace
