// The names an output is written under before it replaces its target:
// ".palette.png.<process>-<attempt>.tmp" beside the file, hidden where a
// leading dot hides files. Both systems' output files use them, and a batch
// removes those of a film it stopped.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tool {

// Names tried before an output gives up finding one that is free.
inline constexpr int MAX_NAME_ATTEMPTS = 100;

std::filesystem::path TemporaryName(const std::filesystem::path& file, int64_t process,
                                    int attempt);

// Removes every temporary name that `process` may have given `file`.
void RemoveTemporaryNames(const std::filesystem::path& file, int64_t process);

} // namespace tool
