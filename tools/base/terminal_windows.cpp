#include "terminal.h"

#include <windows.h>

namespace tool {

bool StandardErrorIsTerminal()
{
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || GetConsoleMode(console, &mode) == 0) {
        return false;
    }
    // The erase-line sequence needs the console's terminal processing; a
    // console too old for it shows the bar without erasing its tail.
    SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    return true;
}

int TerminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) == 0) {
        return DEFAULT_TERMINAL_COLUMNS;
    }
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : DEFAULT_TERMINAL_COLUMNS;
}

} // namespace tool
