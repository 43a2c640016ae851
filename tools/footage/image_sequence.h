// Image sequences named by a printf-style pattern such as shot_%04d.png.
// Each frame's number is its place in the palette, and FFmpeg's image reader
// either stops at a missing number or fails on it, depending on where the gap
// falls; so a sequence is checked for gaps before it is read. The reader also
// looks for the first file only a few numbers past the one it is told to
// start at, so the first number is found here and told to it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tool {

// The largest file number read. FFmpeg numbers files with an int, and looks
// for a sequence's last file at up to twice the sequence's length past its
// first: nine digits leave room for that.
constexpr int MAX_SEQUENCE_NUMBER = 999'999'999;

// The text around the one number field (%d, or %04d) of a file name
// pattern, %% read as %.
struct NumberedName {
    std::string prefix;
    std::string suffix;
};

// The parts of `pattern`; nothing when it has no number field, or more than one.
std::optional<NumberedName> SplitPattern(std::string_view pattern);

// The files that `pattern` names in its folder, by number. Empty when the
// path names a file itself or is no such pattern, or when its folder cannot
// be listed.
std::map<int, std::filesystem::path> SequenceFiles(const std::string& pattern);

// The number of the first file that `pattern` names, where FFmpeg's image
// reader is to start. Throws ToolError naming the first missing file when the
// files skip a number between the first and the last, and when the pattern
// names no file numbered 0 to MAX_SEQUENCE_NUMBER. Returns nothing for a path
// that names a file itself or is no such pattern, or whose folder cannot be
// listed (opening it then says why).
std::optional<int> FirstOfSequence(const std::string& pattern);

} // namespace tool
