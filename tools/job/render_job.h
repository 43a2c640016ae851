// `chromastrander render`: plays footage through the effect, frame by frame,
// and writes the palette it draws as a PNG (and, if asked, as CSV).
#pragma once

#include "render_options.h"

#include <cstdint>
#include <string>

namespace tool {

// What a finished render rendered.
struct RenderDone {
    std::string rendered; // "240 frames", "7 columns over 30 frames"
    int64_t frames = 0;   // of the footage, from the first rendered to the last
    double duration = 0;  // those frames' time, in seconds
    std::string module;   // the module's version and flags, as it reported them
};

// Runs the whole render; throws ToolError on any failure, leaving no output.
// What the options ask is planned once the footage is open (PlanRender), and
// the plan is played.
RenderDone RunRender(const RenderOptions& options);

} // namespace tool
