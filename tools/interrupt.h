// Ctrl-C and termination requests end a render between frames, so that
// temporary files are removed and nothing half-written is left behind.
#pragma once

namespace tool {

// Catches SIGINT and SIGTERM; a second signal ends the program at once.
void CatchInterrupts();
// Throws Interrupted once a signal has arrived.
void ThrowIfInterrupted();

} // namespace tool
