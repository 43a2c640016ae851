#include "interrupt.h"

#include "tool_error.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace tool {

namespace {

// The numbers the run's exit status is made from (128 + the number), as on
// other systems: Ctrl-C and Ctrl-Break are an interrupt, a closed console,
// a log-off or a shut-down a hang-up.
constexpr int INTERRUPT = SIGINT;
constexpr int HANG_UP = 1;
// The system ends the program once the handler of a closed console returns,
// and at the latest after five seconds: the render has that long to remove
// its temporary files and exit by itself.
constexpr DWORD CLOSE_GRACE_MS = 4500;

std::atomic<int> arrived{0};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (arrived.load() != 0) {
        return FALSE; // a second event ends the program at once
    }
    const bool closing =
        event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    arrived.store(closing ? HANG_UP : INTERRUPT);
    if (closing) {
        Sleep(CLOSE_GRACE_MS);
    }
    return TRUE;
}

} // namespace

void CatchInterrupts()
{
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int InterruptingSignal()
{
    return arrived.load();
}

void ThrowIfInterrupted()
{
    if (const int signal = arrived.load(); signal != 0) {
        throw Interrupted(signal);
    }
}

} // namespace tool
