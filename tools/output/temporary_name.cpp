#include "temporary_name.h"

#include <string>
#include <system_error>

namespace tool {

std::filesystem::path TemporaryName(const std::filesystem::path& file, int64_t process, int attempt)
{
    // The file's own name kept as the system spells it; the rest is ASCII.
    std::filesystem::path name(".");
    name += file.filename();
    name += "." + std::to_string(process) + "-" + std::to_string(attempt) + ".tmp";
    return file.parent_path() / name;
}

void RemoveTemporaryNames(const std::filesystem::path& file, int64_t process)
{
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS; ++attempt) {
        std::error_code error;
        std::filesystem::remove(TemporaryName(file, process, attempt), error);
    }
}

} // namespace tool
