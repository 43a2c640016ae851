// The console window a run shows in. Explorer opens one for a console
// program that it starts (a film dropped onto it), which closes the moment
// the program ends: before that, the user is given time to read it.
#pragma once

namespace tool {

// Whether this run has a console window that was opened for it alone, which
// closes as it ends. Asked before the run starts processes of its own that
// share the window. Never on systems whose terminals outlive the program.
bool ConsoleWindowIsThisRunsAlone();

// Asks for a key on the console and waits for one to be pressed.
void WaitForKeyBeforeClosing();

} // namespace tool
