// Image sequences named by a printf-style pattern such as shot_%04d.png.
// Each frame's number is its place in the palette, and FFmpeg's image reader
// either stops at a missing number or fails on it, depending on where the gap
// falls; so a sequence is checked for gaps before it is read.
#pragma once

#include <string>

namespace tool {

// Throws ToolError naming the first missing file when the files that
// `pattern` names skip a number between the first and the last. Does nothing
// for a path that names a file itself or is no such pattern, or when its
// folder cannot be listed (opening it then says why).
void CheckSequenceHasNoGap(const std::string& pattern);

} // namespace tool
