#include "plugin_location.h"

#include "program_path.h"

namespace tool {

namespace {

#ifdef _WIN32
constexpr const char* MODULE_FILE_NAME = "Chromastrander.aex";
#else
constexpr const char* MODULE_FILE_NAME = "chromastrander.so";
#endif

} // namespace

std::filesystem::path DefaultPluginPath()
{
    return ProgramPath().parent_path() / MODULE_FILE_NAME;
}

} // namespace tool
