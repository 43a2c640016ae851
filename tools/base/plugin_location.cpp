#include "plugin_location.h"

#include "tool_error.h"

#include <system_error>

namespace tool {

namespace {

constexpr const char* MODULE_FILE_NAME = "chromastrander.so";

} // namespace

std::filesystem::path DefaultPluginPath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw ToolError("cannot tell where this program lives (" + error.message() +
                        "); name the plug-in with --plugin");
    }
    return program.parent_path() / MODULE_FILE_NAME;
}

} // namespace tool
