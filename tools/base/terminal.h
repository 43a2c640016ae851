// Standard error as a terminal, for the progress display.
#pragma once

#include <optional>

namespace tool {

// Whether standard error is a terminal (a console on Windows), made ready
// for the carriage returns and erase-line sequences the progress display
// writes.
bool StandardErrorIsTerminal();
// The terminal's width in characters, when it tells.
std::optional<int> TerminalColumns();

} // namespace tool
