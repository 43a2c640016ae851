// What a render must not write over: the files it reads, checked against the
// outputs it is asked for before anything is made or decoded.
#pragma once

#include "render_options.h"

namespace tool {

// Throws ToolError naming the option, the file and what it is.
void CheckRenderOutputs(const RenderOptions& options);

} // namespace tool
