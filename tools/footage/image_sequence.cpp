/*
 * Finds the files on disk that a numbered file name pattern stands for, and the number they start
 * at. SplitPattern cuts the file name into the text before and after its number; ListSequence goes
 * through the folder, and NumberOf picks out the names that fit. The resulting map is ordered by
 * number, which both the gap check and the lookup of the first number rely on. Nothing is kept
 * between calls, so each one lists the folder anew.
 */
#include "image_sequence.h"

#include "path_text.h"
#include "tool_error.h"
#include "whole_number.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

namespace tool {

namespace {

// More digits than this may not fit the number parser; numbers of up to
// MAX_SEQUENCE_NUMBER can be written with leading zeros up to this width.
constexpr size_t MAX_NUMBER_DIGITS = 18;
constexpr size_t MAX_FILE_NAME = 4096;

bool IsDigit(char c)
{
    // isdigit is undefined for negative values, which a plain char may hold for bytes outside
    // ASCII.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The file name that `pattern` gives frame `number`, as FFmpeg makes it.
std::string FileName(const std::string& pattern, int number)
{
    char name[MAX_FILE_NAME];
    if (av_get_frame_filename(name, sizeof name, pattern.c_str(), number) < 0) {
        // An empty name equals no file that NumberOf compares it with, so a failure here reads as
        // no match.
        return {};
    }
    return name;
}

// The frame number of a file that the pattern names; shot_7.png is none of
// shot_%04d.png's, shot_0007.png is.
std::optional<int> NumberOf(const std::string& file, const NumberedName& parts,
                            const std::string& pattern)
{
    // At least one character must be left for the number. With a%da, the file "a" has both the
    // prefix and the suffix, and the length taken below would wrap around.
    if (file.size() <= parts.prefix.size() + parts.suffix.size() ||
        !file.starts_with(parts.prefix) || !file.ends_with(parts.suffix)) {
        return std::nullopt;
    }
    const std::string_view digits = std::string_view(file).substr(
        parts.prefix.size(), file.size() - parts.prefix.size() - parts.suffix.size());
    if (digits.size() > MAX_NUMBER_DIGITS || !std::ranges::all_of(digits, IsDigit)) {
        return std::nullopt;
    }
    const int64_t value = ParseWholeNumber(digits);
    // Checked before the cast, as 18 digits can exceed an int.
    if (value > MAX_SEQUENCE_NUMBER) {
        return std::nullopt;
    }
    const auto number = static_cast<int>(value);
    // Making the name again from its number settles the padding: for shot_%04d.png, shot_00007.png
    // parses as 7 but comes back as shot_0007.png. It also means that no two files share a number.
    if (FileName(pattern, number) != file) {
        return std::nullopt;
    }
    return number;
}

// The files in the pattern's folder that it names, by number; nothing when
// the path is no pattern or names a file itself, or when the folder cannot
// be listed.
std::optional<std::map<int, std::filesystem::path>> ListSequence(const std::string& pattern)
{
    const std::filesystem::path path = PathOf(pattern);
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    const std::string name_pattern = TextOf(path.filename());
    const std::optional<NumberedName> parts = SplitPattern(name_pattern);
    if (!parts) {
        return std::nullopt;
    }
    // A bare file name has an empty parent, which cannot be listed, so "." stands in for it; the
    // paths stored below keep the pattern's own parent.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::filesystem::directory_iterator entry(folder, error);
    if (error) {
        return std::nullopt;
    }
    std::map<int, std::filesystem::path> files;
    for (const std::filesystem::directory_iterator end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = TextOf(entry->path().filename());
        if (const auto number = NumberOf(name, *parts, name_pattern)) {
            files.emplace(*number, path.parent_path() / PathOf(name));
        }
    }
    return files;
}

void ThrowIfGap(const std::string& pattern, const std::map<int, std::filesystem::path>& files)
{
    const std::filesystem::path path = PathOf(pattern);
    const auto name = [&](int n) {
        return TextOf(path.parent_path() / PathOf(FileName(TextOf(path.filename()), n)));
    };
    // `files` must not be empty; FirstOfSequence throws before calling when it is.
    int expected = files.begin()->first;
    for (const auto& [number, file] : files) {
        // With files 1, 2 and 5, number is 5 when 3 is expected, so the text names 3 to 4. Only
        // the first gap is reported.
        if (number != expected) {
            throw ToolError(pattern + " has a gap: " +
                            (number - expected == 1
                                 ? name(expected) + " is missing"
                                 : name(expected) + " to " + name(number - 1) + " are missing"));
        }
        ++expected;
    }
}

} // namespace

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
        // Refuses a second field, a pattern that ends within one, and conversions other than d,
        // such as %s or %4x.
        if (numbered || end == pattern.size() || pattern[end] != 'd') {
            return std::nullopt;
        }
        numbered = true;
        // Leaves i on the d, which the loop's own step then passes.
        i = end;
    }
    return numbered ? std::optional(parts) : std::nullopt;
}

std::map<int, std::filesystem::path> SequenceFiles(const std::string& pattern)
{
    return ListSequence(pattern).value_or(std::map<int, std::filesystem::path>{});
}

std::optional<int> FirstOfSequence(const std::string& pattern)
{
    const auto files = ListSequence(pattern);
    if (!files) {
        return std::nullopt;
    }
    // An empty map means the folder was listed without a match, unlike the empty optional above.
    if (files->empty()) {
        throw ToolError("cannot open " + pattern + ": no such file, nor any that it names with " +
                        "a number from 0 to " + std::to_string(MAX_SEQUENCE_NUMBER));
    }
    ThrowIfGap(pattern, *files);
    return files->begin()->first;
}

} // namespace tool
