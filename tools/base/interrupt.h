// Ctrl-C, termination requests and hang-ups (the terminal closed) end a
// render between frames, so that temporary files are removed and nothing
// half-written is left behind.
#pragma once

namespace tool {

// Catches SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl-C, Ctrl-Break and the
// console closing); a second signal ends the program at once.
void CatchInterrupts();
// The signal that has arrived, or 0.
int InterruptingSignal();
// Throws Interrupted once a signal has arrived.
void ThrowIfInterrupted();

} // namespace tool
