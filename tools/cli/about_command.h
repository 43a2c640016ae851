// `chromastrander about`: the effect's About text, as the host would show it.
#pragma once

#include <filesystem>
#include <optional>

namespace tool {

// Prints the text on standard output, one line per carriage return in it.
void RunAbout(const std::optional<std::filesystem::path>& plugin);

} // namespace tool
