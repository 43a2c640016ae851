// What a render must not write over: the files it reads, checked against the
// outputs it is asked for before anything is made or decoded.
#pragma once

#include "output_guard.h"
#include "render_options.h"

#include <string>
#include <vector>

namespace tool {

// The files a render of `footage` reads: the footage, and any image of the
// sequence it names; none for the built-in footage.
void AddFootageRead(const std::string& footage, std::vector<ReadFile>& reads);
// The plug-in module a render loads.
ReadFile PluginRead(const RenderOptions& options);

// Throws ToolError naming the option, the file and what it is; and
// CommandLineError for an --output not named as a PNG (x.jpg, or no
// extension), unless it is a device or a pipe.
void CheckRenderOutputs(const RenderOptions& options);

} // namespace tool
