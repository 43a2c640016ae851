// A batch's films, found and named before anything renders: the footage
// arguments in order, a folder standing for the films directly inside it,
// and each film's outputs in the output folder. Whatever would make two
// films write one file, or a film write over what the batch reads, is
// refused here, before any film renders.
#pragma once

#include "batch_options.h"
#include "film_outputs.h"
#include "footage_folder.h"
#include "render_options.h"
#include "tool_error.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tool {

// A batch that cannot start as asked: two films whose outputs share a name,
// an output that is a file the batch reads. Exit status 2, as for a
// mistake on the command line.
class BatchRefused : public ToolError {
  public:
    using ToolError::ToolError;
};

// An output a film writes.
struct FilmOutput {
    const FilmOutputKind* kind;
    std::filesystem::path path;
};

struct Film {
    std::string footage;             // as named, or FOLDER/FILE for a folder's film
    std::string name;                // NAME, of DIR/NAME.png
    std::vector<FilmOutput> outputs; // the palette first, the record last

    const std::filesystem::path& Palette() const { return outputs.front().path; }
    const std::filesystem::path& Record() const { return outputs.back().path; }
};

struct BatchPlan {
    std::vector<Film> films;             // this run's: with --shard, its part of them
    size_t batch_films = 0;              // in the whole batch
    std::vector<PassedOver> passed_over; // files of the folders that hold no film
    std::vector<std::string> empty_folders;
};

// Throws BatchRefused for a batch that cannot start, ToolError when a folder
// cannot be listed or holds no film at all. Collisions are looked for in the
// whole batch, so that every shard of it refuses the same.
BatchPlan PlanBatch(const BatchOptions& batch, const RenderOptions& options);

} // namespace tool
