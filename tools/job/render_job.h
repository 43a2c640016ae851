// `chromastrander render`: plays footage through the effect, frame by frame,
// and writes the palette it draws as a PNG (and, if asked, as CSV).
#pragma once

#include "render_options.h"

namespace tool {

// Runs the whole render; throws ToolError on any failure, leaving no output.
// The options are taken as asked: times and --crop auto are settled once
// the footage is open.
void RunRender(RenderOptions options);

} // namespace tool
