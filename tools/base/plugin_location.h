// Where the tool finds the plug-in module when none is named.
#pragma once

#include <filesystem>

namespace tool {

// The module's file name, as the build and the installer name it.
#ifdef _WIN32
inline constexpr const char* MODULE_FILE_NAME = "Chromastrander.aex";
#else
inline constexpr const char* MODULE_FILE_NAME = "chromastrander.so";
#endif

// The module in the directory of the running program (chromastrander.so;
// Chromastrander.aex on Windows), as the build and the installer lay them
// out side by side.
std::filesystem::path DefaultPluginPath();

} // namespace tool
