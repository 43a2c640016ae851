// How each film of a batch went, and the summary printed at its end: one
// line per film with its frames, the time it took, and "ok" or its error.
#pragma once

#include "batch_plan.h"

#include <string>
#include <vector>

namespace tool {

struct FilmResult {
    enum class State { Waiting, Rendering, Rendered, Skipped, Failed, Interrupted };
    State state = State::Waiting;
    std::string frames; // what was rendered, as the film's record says: "240 frames"
    std::string error;  // why it failed
    double seconds = 0; // from its start to its end
};

// "3 films: 2 rendered, 1 failed" and a line for each film, its columns
// aligned as a terminal shows them.
std::string SummaryText(const BatchPlan& plan, const std::vector<FilmResult>& results);

} // namespace tool
