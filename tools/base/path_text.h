// Paths as the tool's text, UTF-8 on every system: a std::string given to
// std::filesystem::path is read in the system's own narrow code page on
// Windows, which would garble any name outside it.
#pragma once

#include <filesystem>
#include <string>

namespace tool {

std::filesystem::path PathOf(const std::string& utf8);
std::string TextOf(const std::filesystem::path& path);

} // namespace tool
