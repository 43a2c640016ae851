/*
 * Builds the version text from the constants in plugin_info.h, so a change there shows here
 * without further edits.
 */
#include "program_version.h"

#include "plugin_info.h"

namespace tool {

std::string ProgramVersion()
{
    return "chromastrander " + std::to_string(PLUGIN_MAJOR_VERSION) + "." +
           std::to_string(PLUGIN_MINOR_VERSION) + "." + std::to_string(PLUGIN_BUG_VERSION) +
           " (build " + std::to_string(PLUGIN_BUILD_VERSION) + ")";
}

} // namespace tool
