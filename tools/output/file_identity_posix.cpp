/*
 * Tells files apart by device and inode number, so a symbolic or hard link gives the same pair as
 * the file itself.
 */
#include "file_identity.h"

#include <sys/stat.h>

namespace tool {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path)
{
    struct stat file {};
    if (path.empty() || stat(path.c_str(), &file) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino)};
}

} // namespace tool
