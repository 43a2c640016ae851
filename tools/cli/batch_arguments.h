// The render command's footage, and what makes it a batch: several films,
// or a folder of them, rendered into --output-dir, up to --jobs at once.
#pragma once

#include "batch_options.h"
#include "render_options.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tool {

// Declares the footage arguments, --output-dir, --csv and --jobs, filling
// `batch`.
void AddBatchOptions(CLI::App& render, BatchOptions& batch);

// Whether the render command was given a batch: --output-dir, or more than
// one footage argument. A folder alone with --output is a mistake that the
// render explains.
bool IsBatch(const BatchOptions& batch);

// A mistake in what the render command was given as a whole: an output of
// one film named for several, an option of a batch without one, no output
// at all. Nothing when there is none.
std::optional<std::string> RenderMistake(const CLI::App& render, const BatchOptions& batch,
                                         const RenderOptions& options);

// Every option that `render` was given, as arguments that give it again,
// but the footage, the batch's own options and the outputs that the batch
// names for each film: what each film's own render is given.
std::vector<std::string> OptionsForEachFilm(const CLI::App& render);

} // namespace tool
