/*
 * Puts together a file's size and last change from the 32-bit halves in which Windows reports
 * them, and gives nothing for a folder.
 */
#include "file_change.h"

#include "file_information_windows.h"

namespace tool {

namespace {

// FILETIME counts 100 ns from 1601; 1970 is this many of them later.
constexpr int64_t FROM_1601_TO_1970 = 116444736000000000;
constexpr int64_t NS_PER_TICK = 100;

uint64_t Joined(DWORD high, DWORD low)
{
    // Widened before the shift, as a 32-bit value cannot be shifted by 32: high 1 and low 5 give
    // 4294967301.
    return (static_cast<uint64_t>(high) << 32) | low;
}

} // namespace

std::optional<FileChange> LastChangeOf(const std::filesystem::path& path)
{
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = FileInformationOf(path);
    if (!info || (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    const auto ticks = static_cast<int64_t>(
        Joined(info->ftLastWriteTime.dwHighDateTime, info->ftLastWriteTime.dwLowDateTime));
    // The epoch comes off before the scaling: the ticks from 1601 to 1970 alone, times 100, would
    // overflow int64_t.
    return FileChange{Joined(info->nFileSizeHigh, info->nFileSizeLow),
                      (ticks - FROM_1601_TO_1970) * NS_PER_TICK};
}

} // namespace tool
