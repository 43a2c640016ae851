// `chromastrander render` over several films: each rendered into the
// output folder by a copy of this program of its own, up to --jobs at once.
// A film that fails does not stop the others; a signal (Ctrl-C, a closed
// terminal, termination) stops them all.
#pragma once

#include "batch_options.h"
#include "render_options.h"

namespace tool {

// Runs the batch, each film with `options`' settings, and prints its
// summary. Returns the exit status: 0 when every film rendered, 1 when any
// failed, 2 when the batch was refused before any film rendered. Throws
// Interrupted once every film in progress has stopped after a signal, and
// ToolError for a batch that cannot start (a folder that cannot be
// listed, an output folder that cannot be made).
int RunBatch(const BatchOptions& batch, const RenderOptions& options);

} // namespace tool
