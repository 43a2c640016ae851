/*
 * Asks Windows for the running program's file name, doubling the buffer until the whole name fits.
 */
#include "program_path.h"

#include "tool_error.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace tool {

std::filesystem::path ProgramPath()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            const std::error_code error(static_cast<int>(GetLastError()), std::system_category());
            throw ToolError("cannot tell where this program lives (" + error.message() +
                            "); name the plug-in with --plugin");
        }
        // A name that fits is counted without its terminating null, so its length stays below the
        // buffer's size; a length equal to the size means truncation.
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2); // the name was cut short
    }
}

} // namespace tool
