// Where the running program lives.
#pragma once

#include <filesystem>

namespace tool {

// The running program's file; throws ToolError when the system does not
// tell.
std::filesystem::path ProgramPath();

} // namespace tool
