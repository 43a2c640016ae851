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

// Without --output: NAME.png in the current folder, NAME the footage's
// (film.mp4: film.png); palette.png for the built-in footage.
std::filesystem::path DefaultOutput(const std::string& footage);

} // namespace tool
