// A Windows program is given one line of text, which its C runtime splits
// into words again: each word quoted so that it comes back as it was,
// whatever spaces, quotes and backslashes it holds.
#pragma once

#include <string>
#include <vector>

namespace tool {

// The command line that gives `program` the words `arguments`: the
// program's name in quotes (the runtime reads it without escapes), then
// each argument, quoted only when it must be.
std::string WindowsCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments);

} // namespace tool
