// The program's version, which is the effect's: the tool ships with the
// module it plays.
#pragma once

#include <string>

namespace tool {

// "chromastrander 1.0.0 (build 1)", from the version the module reports.
std::string ProgramVersion();

} // namespace tool
