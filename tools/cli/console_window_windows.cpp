#include "console_window.h"

#include <windows.h>

#include <array>
#include <cstdio>

namespace tool {

namespace {

// Keys held down with others, or to switch to another window (Alt+Tab to
// look at the palette): none of them closes the window.
bool IsModifier(WORD key)
{
    constexpr std::array<WORD, 9> MODIFIERS = {VK_SHIFT,   VK_CONTROL, VK_MENU,   VK_LWIN, VK_RWIN,
                                               VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_APPS};
    for (const WORD modifier : MODIFIERS) {
        if (key == modifier) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ConsoleWindowIsThisRunsAlone()
{
    // A terminal (cmd, PowerShell) is attached to its console too: then
    // there are two processes or more.
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForKeyBeforeClosing()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == INVALID_HANDLE_VALUE || GetConsoleMode(input, &mode) == 0) {
        return; // input that is no console: no key will come from the window
    }
    std::fputs("Press a key to close this window.\n", stderr);
    std::fflush(stderr);
    // Every key as it is pressed, Ctrl-C too, with nothing echoed.
    SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                                     ENABLE_ECHO_INPUT));
    INPUT_RECORD record{};
    DWORD read = 0;
    while (ReadConsoleInputW(input, &record, 1, &read) != 0 && read == 1) {
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            !IsModifier(record.Event.KeyEvent.wVirtualKeyCode)) {
            break;
        }
    }
    SetConsoleMode(input, mode);
}

} // namespace tool
