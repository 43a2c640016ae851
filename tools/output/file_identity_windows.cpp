/*
 * Tells files apart by volume serial number and a 64-bit file index joined from two halves: high 1
 * and low 2 make 0x100000002.
 */
#include "file_identity.h"

#include "file_information_windows.h"

namespace tool {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path)
{
    if (path.empty()) {
        return std::nullopt;
    }
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = FileInformationOf(path);
    if (!info) {
        return std::nullopt;
    }
    return FileIdentity{info->dwVolumeSerialNumber,
                        (static_cast<uint64_t>(info->nFileIndexHigh) << 32) | info->nFileIndexLow};
}

} // namespace tool
