/*
 * Places the module beside the running program, whatever the working directory is.
 */
#include "plugin_location.h"

#include "program_path.h"

namespace tool {

std::filesystem::path DefaultPluginPath()
{
    return ProgramPath().parent_path() / MODULE_FILE_NAME;
}

} // namespace tool
