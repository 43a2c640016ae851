// Outputs that a render must not write: the footage it reads, however it is
// named (through a symbolic or a hard link too), any image of the sequence
// it reads, the plug-in module it loads, and the palette and its CSV as one
// file. They are refused before
// anything is made or decoded, so the footage is left as it was.
#pragma once

#include "render_options.h"

namespace tool {

// Throws ToolError naming the option, the file and what it is.
void CheckOutputs(const RenderOptions& options);

} // namespace tool
