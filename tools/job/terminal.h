// The terminal that progress is drawn on, standard error: whether there is
// one, and how wide it is. Asked differently on each system: the pieces are
// in terminal_posix.cpp.
#pragma once

namespace tool {

// Whether standard error is a terminal, where a line can be drawn over.
bool StandardErrorIsTerminal();
// The terminal's width in characters, or 80 when it does not say.
int TerminalColumns();

} // namespace tool
