// DIR/index.html: the palettes of the films rendered into a folder, read
// from their records (NAME.json), one under the other at one width, each
// with its name, duration and a link to its page where it has one, and
// sortable by name or duration; the films that failed, with why. The page
// needs nothing but the palettes beside it: no network, no other file.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tool {

inline constexpr const char* INDEX_FILE_NAME = "index.html";

struct ArchiveIndex {
    std::filesystem::path page; // DIR/index.html
    size_t films = 0;           // rendered, with a palette
    size_t failed = 0;
};

// Writes `folder`'s index, whole or not at all. Throws ToolError when the
// folder holds no record, or the page cannot be written.
ArchiveIndex WriteArchiveIndex(const std::filesystem::path& folder);

} // namespace tool
