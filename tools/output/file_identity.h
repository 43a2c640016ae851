// A file as the system knows it, whatever names lead to it: two paths that
// lead to the same file through symbolic or hard links have one identity.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tool {

struct FileIdentity {
    uint64_t volume = 0; // the device, or the volume's serial number
    uint64_t index = 0;  // the inode, or the file index within the volume
    bool operator==(const FileIdentity&) const = default;
    auto operator<=>(const FileIdentity&) const = default;
};

// The file that `path` leads to, through any symbolic links; nothing when
// there is none (or the path is empty).
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

} // namespace tool
