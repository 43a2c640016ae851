/*
 * Finds the running program by reading the /proc/self/exe link, and reports a failed read as a
 * ToolError that points to --plugin.
 */
#include "program_path.h"

#include "tool_error.h"

#include <system_error>

namespace tool {

std::filesystem::path ProgramPath()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw ToolError("cannot tell where this program lives (" + error.message() +
                        "); name the plug-in with --plugin");
    }
    return program;
}

} // namespace tool
