// Where the tool finds the plug-in module when none is named.
#pragma once

#include <filesystem>

namespace tool {

// chromastrander.so in the directory of the running program, as the build
// lays them out side by side.
std::filesystem::path DefaultPluginPath();

} // namespace tool
