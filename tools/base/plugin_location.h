// Where the tool finds the plug-in module when none is named.
#pragma once

#include <filesystem>

namespace tool {

// The module in the directory of the running program (chromastrander.so;
// Chromastrander.aex on Windows), as the build and the installer lay them
// out side by side.
std::filesystem::path DefaultPluginPath();

} // namespace tool
