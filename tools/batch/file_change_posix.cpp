/*
 * Reads a regular file's size and last change through the standard library, with calls that report
 * failure by error code instead of throwing.
 */
#include "file_change.h"

#include <chrono>
#include <system_error>

namespace tool {

std::optional<FileChange> LastChangeOf(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const uintmax_t size = std::filesystem::file_size(path, error);
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    // The file clock may count from another epoch; to_sys moves the time to the system clock,
    // which counts from 1970.
    const auto since_1970 = std::chrono::file_clock::to_sys(time).time_since_epoch();
    return FileChange{size,
                      std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count()};
}

} // namespace tool
