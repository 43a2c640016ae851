// One film's render as a batch starts it: the render, then its record
// (film_record.h), written last, for the batch to read.
#pragma once

#include "render_options.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tool {

// Renders as RunRender does, then writes the record at `record`: what was
// rendered, from what, with `arguments` (the film's options as the batch
// gave them). A render that fails records why, then throws as RunRender
// does; one that is interrupted records nothing.
void RenderFilm(const RenderOptions& options, const std::vector<std::string>& arguments,
                const std::filesystem::path& record);

} // namespace tool
