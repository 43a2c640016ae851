#include "file_change.h"

#include <windows.h>

namespace tool {

namespace {

// FILETIME counts 100 ns from 1601; 1970 is this many of them later.
constexpr int64_t FROM_1601_TO_1970 = 116444736000000000;
constexpr int64_t NS_PER_TICK = 100;

uint64_t Joined(DWORD high, DWORD low)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}

} // namespace

std::optional<FileChange> LastChangeOf(const std::filesystem::path& path)
{
    // Through any symbolic link, as a read of the file would go.
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    const auto ticks = static_cast<int64_t>(
        Joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    return FileChange{Joined(info.nFileSizeHigh, info.nFileSizeLow),
                      (ticks - FROM_1601_TO_1970) * NS_PER_TICK};
}

} // namespace tool
