/*
 * Gives each test a temporary folder of its own, runs the tool and checks what it printed and left
 * behind. SetUp makes the folder and TearDown removes it. For a refusal, the test takes Contents
 * before the run and hands it to ExpectRefused, which takes it again and compares the two. The
 * free functions split text and check or read back what the tool produced.
 */
#include "tool_test_support.h"

#include "cpu_level.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view PREFIX = "chromastrander: ";
constexpr const char* SANITIZER_REPORTS[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                             "runtime error:"};

std::string KindOf(std::filesystem::file_type type)
{
    // The text takes the place of a file's bytes in Contents, so that a change of kind shows up as
    // a changed entry.
    switch (type) {
    case std::filesystem::file_type::directory:
        return "(a folder)";
    case std::filesystem::file_type::fifo:
        return "(a pipe)";
    case std::filesystem::file_type::not_found:
        return "(a link that leads nowhere)";
    default:
        return "(another kind of file)";
    }
}

// What differs between two contents of a folder, name by name.
std::string Changes(const FolderContents& before, const FolderContents& after)
{
    // The first pass finds what went or changed, the second what is new. From a=1, b=2 to a=3, c=4
    // it reports a changed, b went and c appeared.
    std::string changes;
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        if (now == after.end()) {
            changes += " " + name + " went;";
        } else if (now->second != bytes) {
            changes += " " + name + " changed;";
        }
    }
    for (const auto& [name, bytes] : after) {
        if (!before.contains(name)) {
            changes += " " + name + " appeared;";
        }
    }
    return changes;
}

// The line's text after "chromastrander: ", without its line break.
std::string_view Said(std::string_view err)
{
    // The result is a view into err, which must outlive it. Text without the prefix passes
    // through, and only one line break is removed.
    if (err.starts_with(PREFIX)) {
        err.remove_prefix(PREFIX.size());
    }
    if (err.ends_with('\n')) {
        err.remove_suffix(1);
    }
    return err;
}

} // namespace

std::string StandIn(const std::string& linux_module)
{
    const char* folder = std::getenv("CHROMASTRANDER_STAND_IN_MODULES");
    // The module's name is kept and its folder and extension replaced: "/build/fault.so" becomes
    // "fault.dll" in the given folder.
    if (!ToolUnderWine() || folder == nullptr) {
        return linux_module;
    }
    const std::filesystem::path module(linux_module);
    return (std::filesystem::path(folder) / module.stem()).string() + ".dll";
}

void ToolFolderTest::SetUp()
{
    // Run with the conversion forced to a level (CHROMASTRANDER_CPU), as
    // the light tests are once per level: a level this processor lacks is
    // a test skipped, named.
    if (const char* level = std::getenv("CHROMASTRANDER_CPU"); level != nullptr) {
        // A name that matches no known level skips nothing here. GTEST_SKIP returns from SetUp,
        // leaving dir_ empty.
        for (const tool::CpuLevel known : tool::AllCpuLevels()) {
            if (std::string_view(level) == tool::CpuLevelName(known) &&
                !tool::ProcessorHas(known)) {
                GTEST_SKIP() << "this processor has no " << level << " (it has "
                             << tool::ProcessorLevelsText() << ")";
            }
        }
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("chromastrander-") + test->name() + "-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left under this name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

void ToolFolderTest::TearDown()
{
    if (dir_.empty()) {
        return; // skipped before it was made
    }
    std::filesystem::remove_all(dir_);
}

ToolRun ToolFolderTest::RunRender(std::vector<std::string> args) const
{
    // args is the function's own copy, so the caller's list is not changed.
    args.insert(args.begin(), "render");
    return Run(args);
}

std::set<std::string> ToolFolderTest::Files() const
{
    std::set<std::string> names;
    // Lists only the folder's direct entries; a subfolder appears as one name.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

FolderContents ToolFolderTest::Contents() const
{
    FolderContents contents;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        std::error_code error;
        // Follows links, so a dangling one gives not_found. Taking an error code keeps a failed
        // query from throwing.
        const std::filesystem::file_type type = std::filesystem::status(entry.path(), error).type();
        contents[entry.path().filename().string()] =
            type == std::filesystem::file_type::regular ? Slurp(entry.path()) : KindOf(type);
    }
    return contents;
}

void ToolFolderTest::ExpectRefused(const ToolRun& run, const Refusal& refusal,
                                   const FolderContents& before) const
{
    // EXPECT, not ASSERT, so that one run reports everything that is wrong with the refusal.
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exit_code, refusal.exit_code) << run.err;
    ExpectNoSanitizerReport(run);
    EXPECT_TRUE(run.err.starts_with(PREFIX)) << run.err;
    EXPECT_TRUE(run.err.ends_with('\n')) << run.err;
    // Together with the line break at the end, a count of one means the message is exactly one
    // line.
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
    const std::string_view said = Said(run.err);
    switch (refusal.match) {
    case Match::Anywhere:
        EXPECT_NE(said.find(refusal.message), std::string_view::npos) << run.err;
        break;
    case Match::AtStart:
        EXPECT_TRUE(said.starts_with(refusal.message)) << run.err;
        break;
    case Match::Whole:
        EXPECT_EQ(said, refusal.message);
        break;
    }
    const std::string changes = Changes(before, Contents());
    EXPECT_TRUE(changes.empty()) << "the folder changed:" << changes;
}

void ExpectNoSanitizerReport(const ToolRun& run)
{
    // Undefined-behaviour reports ("runtime error:") do not end the program by default, so the
    // exit code alone might not show them.
    for (const char* report : SANITIZER_REPORTS) {
        EXPECT_EQ(run.err.find(report), std::string::npos) << run.err;
    }
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line break adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string ReadText(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they are in the file; a file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Rgb> CsvColors(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<Rgb> colors;
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        Rgb c{};
        // The first number is read but neither stored nor counted, hence 3: "7,10,20,30" gives
        // (10, 20, 30). A line that does not fit is left out, so later colours move up one index.
        if (std::sscanf(line.c_str(), "%*d,%d,%d,%d", &c.red, &c.green, &c.blue) == 3) {
            colors.push_back(c);
        }
    }
    return colors;
}

void ExpectColumn(const fixtures::Image& image, int x, Rgb expected, int tolerance)
{
    // Samples the top, middle and bottom rows: 0, 5 and 9 for a height of 10. The image needs at
    // least one row.
    for (int y : {0, image.height / 2, image.height - 1}) {
        EXPECT_LE(Distance(image.At(x, y), expected), tolerance)
            << "column " << x << " row " << y << ": " << image.At(x, y) << ", expected "
            << expected;
    }
}
