// Where footage named on the command line lies on disk.
#pragma once

#include <string>

namespace tool {

// The path of the footage on disk, as FFmpeg opens it: FFmpeg reads
// "file:NAME" as the file NAME, unless a file is named "file:NAME" itself.
std::string LocalFootagePath(const std::string& footage);

} // namespace tool
