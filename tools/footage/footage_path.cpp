/*
 * Maps a footage name to its path on disk, checking the disk before cutting a prefix.
 */
#include "footage_path.h"

#include "path_text.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tool {

namespace {

constexpr std::string_view FILE_PROTOCOL = "file:";

} // namespace

std::string LocalFootagePath(const std::string& footage)
{
    // With this, a failed check throws nothing and counts as not found, so the prefix is cut.
    std::error_code error;
    if (footage.starts_with(FILE_PROTOCOL) && !std::filesystem::exists(PathOf(footage), error)) {
        return footage.substr(FILE_PROTOCOL.size());
    }
    return footage;
}

} // namespace tool
