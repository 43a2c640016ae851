// The command line a batch gives each film's process on Windows: the C
// runtime there splits it into the very words the batch meant, however
// they are spelt.
#include "windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(WindowsCommandLineTest, EachWordComesBackAsTheRuntimeReadsIt)
{
    const struct {
        std::string word;
        std::string quoted; // as it stands on the line
    } cases[] = {
        {"render", "render"},
        {"out\\a.png", "out\\a.png"},           // backslashes alone are plain
        {"", "\"\""},                           // an empty word is kept
        {"a film ü.mp4", "\"a film ü.mp4\""},   // spaces quote; UTF-8 passes as it is
        {"tab\there", "\"tab\there\""},         // and so do tabs
        {"say \"hi\"", "\"say \\\"hi\\\"\""},   // quotes escaped
        {"\"", "\"\\\"\""},                     // a lone quote too
        {"my films\\", "\"my films\\\\\""},     // doubled before the closing quote
        {"a\\\\\"b c", "\"a\\\\\\\\\\\"b c\""}, // 2 backslashes, a quote: 5 and the quote
        {"C:\\Program Files\\x", "\"C:\\Program Files\\x\""}, // inside, backslashes stay single
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool::WindowsCommandLine("C:\\tools\\chromastrander.exe", {c.word}),
                  "\"C:\\tools\\chromastrander.exe\" " + c.quoted)
            << c.word;
    }
}

TEST(WindowsCommandLineTest, WordsAreSeparatedBySingleSpacesAfterTheQuotedProgram)
{
    EXPECT_EQ(tool::WindowsCommandLine("C:\\my tools\\chromastrander.exe",
                                       {"render", "--output", "out dir\\a.png", "--", "a.mp4"}),
              "\"C:\\my tools\\chromastrander.exe\" render --output \"out dir\\a.png\" -- a.mp4");
    EXPECT_EQ(tool::WindowsCommandLine("p.exe", {}), "\"p.exe\"");
}
