// Standard error as a terminal, for the progress display.
#pragma once

namespace tool {

inline constexpr int DEFAULT_TERMINAL_COLUMNS = 80;

// Whether standard error is a terminal (a console on Windows), made ready
// for the carriage returns and erase-line sequences the progress display
// writes.
bool StandardErrorIsTerminal();
// The terminal's width in characters, or 80 when it does not say.
int TerminalColumns();

} // namespace tool
