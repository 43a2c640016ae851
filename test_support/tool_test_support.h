// What the render tool's tests share: a folder of each test's own, where the
// program runs, and the checks of what a run left there: a refusal (one
// line on standard error, its exit status, the folder as it was) and the
// columns of a palette read back.
#pragma once

#include "footage_fixtures.h"
#include "test_support.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// A test of what the tool under Wine cannot show (a signal sent to its
// process, modules built for Linux) ends at once, saying why.
#define SKIP_UNDER_WINE(why)                                                                       \
    if (ToolUnderWine()) {                                                                         \
        GTEST_SKIP() << "not under Wine: " << (why);                                               \
    }

// A stand-in module (misbehaving_plugin.cpp) that the tool can load: the
// Linux build's, or under Wine the Windows build's twin of it, from the
// folder that CHROMASTRANDER_STAND_IN_MODULES names.
std::string StandIn(const std::string& linux_module);

// What a folder holds: the name of everything in it, with the bytes of each
// regular file (read through symbolic links), and in place of the bytes the
// kind of anything else (a folder, a pipe, a link that leads nowhere), which
// is never opened.
using FolderContents = std::map<std::string, std::string>;

// How the line of a refusal holds its message, after "chromastrander: ".
enum class Match { Anywhere, AtStart, Whole };

// What a refused run says, and how it ends.
struct Refusal {
    int exit_code;       // 1: the footage, the plug-in or an output; 2: the command line
    std::string message; // found in the line, after "chromastrander: "
    Match match = Match::Anywhere;
};

// Gives each test a folder of its own, emptied before and removed after, for
// the footage it writes and the program's outputs; the program runs there.
class ToolFolderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // chromastrander ARGS.
    ToolRun Run(const std::vector<std::string>& args) const { return RunTool(args, dir_); }
    // chromastrander render ARGS.
    ToolRun RunRender(std::vector<std::string> args) const;

    // The names of everything in the folder.
    std::set<std::string> Files() const;
    FolderContents Contents() const;

    // The program refused as it refuses what it cannot do: it ended by
    // itself with the refusal's exit status and no sanitizer report, said
    // why in one line on standard error ("chromastrander: " and the
    // message), and left the folder as `before` holds it: no output and no
    // temporary file made, nothing it read or would have replaced touched.
    void ExpectRefused(const ToolRun& run, const Refusal& refusal,
                       const FolderContents& before) const;

    std::filesystem::path dir_;
};

// No sanitizer reported anything (in the sanitize build, the program is
// built with them).
void ExpectNoSanitizerReport(const ToolRun& run);

// The text's lines, without their line breaks.
std::vector<std::string> Lines(const std::string& text);
// A file's whole text.
std::string ReadText(const std::filesystem::path& path);

// The colours of a palette's CSV (--colors), column by column.
std::vector<Rgb> CsvColors(const std::filesystem::path& path);

// Column x of the palette holds `expected` at its top, middle and bottom,
// each channel within `tolerance`.
void ExpectColumn(const fixtures::Image& image, int x, Rgb expected, int tolerance = 0);
