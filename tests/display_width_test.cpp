// How wide text shows on a terminal, and the most of it that fits a line:
// a status line cut to the terminal's width never splits a letter, and
// counts a wide letter as the two columns it takes.
#include "display_width.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DisplayWidthTest, LettersAreCountedAsTheyShow)
{
    const struct {
        std::string text;
        size_t width;
    } cases[] = {
        {"", 0},
        {"film.mkv", 8},
        {"Amélie.mkv", 10},          // é in two bytes
        {"Ame\xCC\x81lie.mkv", 10},  // e and a combining accent
        {"\xE5\x83\x95.mp4", 6},     // a CJK letter, two columns
        {"\xF0\x9F\x8E\xAC.mp4", 6}, // an emoji in four bytes
        {"bad\xFF\xFEutf8", 9},      // bytes that are not UTF-8, a column each
        {"cut\xE5\x83", 5},          // a letter cut short: its bytes alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool::DisplayWidth(c.text), c.width) << c.text;
    }
}

TEST(DisplayWidthTest, TextIsFittedInWholeLetters)
{
    const struct {
        std::string text;
        size_t columns;
        std::string fitted;
    } cases[] = {
        {"film.mkv", 20, "film.mkv"},
        {"film.mkv", 4, "film"},
        {"film.mkv", 0, ""},
        {"Amélie.mkv", 3, "Amé"},
        {"Amélie.mkv", 2, "Am"},
        // An accent stays with its letter.
        {"Ame\xCC\x81lie", 3, "Ame\xCC\x81"},
        // A wide letter that would take half a column more is left out.
        {"ab\xE5\x83\x95", 3, "ab"},
        {"ab\xE5\x83\x95", 4, "ab\xE5\x83\x95"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool::FittedToWidth(c.text, c.columns), c.fitted)
            << c.text << " in " << c.columns;
    }
}

} // namespace
