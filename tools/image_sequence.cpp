/*
 * Looks for missing frames in an image sequence named by a pattern such as shot_%04d.png. The
 * pattern's file name is split around its number, the folder is listed, and the numbers of the
 * files it names are walked in ascending order. The first hole found is thrown as a ToolError; a
 * pattern without exactly one number, or one that no file matches, passes without complaint.
 */
#include "image_sequence.h"

#include "tool_error.h"
#include "whole_number.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

namespace tool {

namespace {

// FFmpeg numbers frames with an int: no more digits than this make one.
constexpr size_t MAX_NUMBER_DIGITS = 9;
constexpr size_t MAX_FILE_NAME = 4096;

// The text around the one %d (or %04d) of a file name pattern, %% read as %.
struct NumberedName {
    std::string prefix;
    std::string suffix;
};

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// For a%%b_%04d.png the prefix is "a%b_" and the suffix ".png". A second number, a lone % at the
// end or another conversion such as %s gives nothing.
std::optional<NumberedName> SplitPattern(std::string_view pattern)
{
    NumberedName parts;
    bool numbered = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        std::string& text = numbered ? parts.suffix : parts.prefix;
        if (pattern[i] != '%') {
            text += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < pattern.size() && IsDigit(pattern[end])) {
            ++end;
        }
        if (numbered || end == pattern.size() || pattern[end] != 'd') {
            return std::nullopt;
        }
        numbered = true;
        i = end;
    }
    return numbered ? std::optional(parts) : std::nullopt;
}

// The file name that `pattern` gives frame `number`, as FFmpeg makes it.
std::string FileName(const std::string& pattern, int number)
{
    char name[MAX_FILE_NAME];
    if (av_get_frame_filename(name, sizeof name, pattern.c_str(), number) < 0) {
        // An empty name equals no file in NumberOf, which has turned away empty names by then.
        return {};
    }
    return name;
}

// The frame number of a file that the pattern names; shot_7.png is none of
// shot_%04d.png's, shot_0007.png is.
std::optional<int> NumberOf(const std::string& file, const NumberedName& parts,
                            const std::string& pattern)
{
    // Strictly longer, so that at least one character is left for the number and prefix and suffix
    // cannot overlap.
    if (file.size() <= parts.prefix.size() + parts.suffix.size() ||
        !file.starts_with(parts.prefix) || !file.ends_with(parts.suffix)) {
        return std::nullopt;
    }
    const std::string_view digits = std::string_view(file).substr(
        parts.prefix.size(), file.size() - parts.prefix.size() - parts.suffix.size());
    if (digits.size() > MAX_NUMBER_DIGITS || !std::ranges::all_of(digits, IsDigit)) {
        return std::nullopt;
    }
    const auto number = static_cast<int>(ParseWholeNumber(digits));
    // Written back through the pattern, the number must give the same name: under %d.png, 007.png
    // reads as 7 but comes back as 7.png.
    if (FileName(pattern, number) != file) {
        return std::nullopt;
    }
    return number;
}

std::set<int> NumbersInFolder(const std::filesystem::path& folder, const NumberedName& parts,
                              const std::string& pattern)
{
    std::set<int> numbers;
    std::error_code error;
    // A folder that cannot be listed throws nothing here: the loop does not start and the set
    // stays empty.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (const auto number = NumberOf(entry->path().filename().string(), parts, pattern)) {
            numbers.insert(*number);
        }
    }
    return numbers;
}

} // namespace

void CheckSequenceHasNoGap(const std::string& pattern)
{
    const std::filesystem::path path(pattern);
    std::error_code error;
    // A file that bears the pattern's text as its own name is taken as that one file.
    if (std::filesystem::exists(path, error)) {
        return;
    }
    const std::string name_pattern = path.filename().string();
    const std::optional<NumberedName> parts = SplitPattern(name_pattern);
    if (!parts) {
        return;
    }
    // A bare file name has an empty parent path, which cannot be listed.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::set<int> numbers = NumbersInFolder(folder, *parts, name_pattern);
    if (numbers.empty()) {
        return;
    }
    // Counting starts at the lowest number present, so a sequence may begin at 1001.
    int expected = *numbers.begin();
    for (const int number : numbers) {
        // With files 1, 2 and 5, expected is 3 when number is 5, so 3 to 4 are reported.
        if (number != expected) {
            const auto name = [&](int n) {
                return (path.parent_path() / FileName(name_pattern, n)).string();
            };
            throw ToolError(pattern + " has a gap: " +
                            (number - expected == 1
                                 ? name(expected) + " is missing"
                                 : name(expected) + " to " + name(number - 1) + " are missing"));
        }
        ++expected;
    }
}

} // namespace tool
