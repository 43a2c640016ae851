// The render subcommand's command-line options, read into what a render is
// asked to do.
#pragma once

#include "render_options.h"

#include <CLI/CLI.hpp>

namespace tool {

// The help of --plugin, naming the module found by default.
std::string PluginHelp();

// Declares the options of the render subcommand, filling `options`.
void AddRenderOptions(CLI::App& render, RenderOptions& options);

} // namespace tool
