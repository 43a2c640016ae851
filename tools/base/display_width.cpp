/*
 * Measures and cuts UTF-8 text by the columns it takes on a terminal. Both public functions walk
 * the text with LetterAt, which decodes one letter and tells how far to step, and add up what
 * ColumnsOf finds in the two range tables. Nothing is refused: a byte that cannot be decoded still
 * counts as one column.
 */
#include "display_width.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace tool {

namespace {

using Range = std::pair<char32_t, char32_t>;

// Marks drawn over the letter before them.
constexpr Range COMBINING[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},
                               {0x0610, 0x061A}, {0x064B, 0x065F}, {0x1AB0, 0x1AFF},
                               {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF},
                               {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};
// Letters two columns wide: Hangul, CJK, kana, full-width forms, emoji.
constexpr Range WIDE[] = {{0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
                          {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
                          {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
                          {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
                          {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};

bool In(std::span<const Range> ranges, char32_t c)
{
    return std::ranges::any_of(
        ranges, [c](const Range& range) { return range.first <= c && c <= range.second; });
}

// The letter starting at `text[at]` and its length in bytes; a byte that
// starts no letter stands for itself.
std::pair<char32_t, size_t> LetterAt(std::string_view text, size_t at)
{
    const auto lead = static_cast<uint8_t>(text[at]);
    // The lead byte's top bits tell the length; 0 marks a byte that cannot start a letter.
    const size_t length = lead < 0x80         ? 1
                          : lead >> 5 == 0x6  ? 2
                          : lead >> 4 == 0xE  ? 3
                          : lead >> 3 == 0x1E ? 4
                                              : 0;
    // The length returned is at least 1 even here, which keeps the callers' loops moving to the
    // end.
    if (length == 0 || at + length > text.size()) {
        return {lead, 1};
    }
    // The mask drops the length bits: for 0xC3 0xA9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives
    // 0xE9, "é".
    char32_t letter = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i]);
        if (next >> 6 != 0x2) {
            // Only the lead byte is used up, since the byte that broke the sequence may start a
            // letter itself.
            return {lead, 1};
        }
        letter = letter << 6 | (next & 0x3F);
    }
    return {letter, length};
}

size_t ColumnsOf(char32_t letter)
{
    return In(COMBINING, letter) ? 0 : In(WIDE, letter) ? 2 : 1;
}

} // namespace

size_t DisplayWidth(std::string_view utf8)
{
    size_t width = 0;
    for (size_t at = 0; at < utf8.size();) {
        const auto [letter, length] = LetterAt(utf8, at);
        at += length;
        width += ColumnsOf(letter);
    }
    return width;
}

std::string_view FittedToWidth(std::string_view utf8, size_t columns)
{
    size_t width = 0;
    for (size_t at = 0; at < utf8.size();) {
        const auto [letter, length] = LetterAt(utf8, at);
        width += ColumnsOf(letter);
        // Tested before `at` moves on, so the cut falls in front of the letter that does not fit:
        // two wide letters in 3 columns leave the first. Marks add 0 and so stay with their
        // letter.
        if (width > columns) {
            return utf8.substr(0, at);
        }
        at += length;
    }
    return utf8;
}

} // namespace tool
