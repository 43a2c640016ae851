// What Windows keeps of the file a path leads to: its size, times, volume
// and index, read from a handle opened for no access at all (which reads
// them even while another program has the file open), through any symbolic
// link. For the _windows.cpp files that need it alone.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>

namespace tool {

inline std::optional<BY_HANDLE_FILE_INFORMATION>
FileInformationOf(const std::filesystem::path& path)
{
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return info;
}

} // namespace tool
