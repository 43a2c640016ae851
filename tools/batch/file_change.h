// When a file last changed, and its size, as precisely as its file system
// keeps them: what tells a film replaced from the one a record was made of.
// The system's own call on Windows, where the standard library's keeps
// whole seconds only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tool {

struct FileChange {
    uint64_t size = 0;
    int64_t modified_ns = 0; // since 1970 (UTC)
};

// The regular file `path` leads to, through any symbolic links; nothing
// when it is missing or not a regular file.
std::optional<FileChange> LastChangeOf(const std::filesystem::path& path);

} // namespace tool
