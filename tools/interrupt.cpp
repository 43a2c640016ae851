#include "interrupt.h"

#include "tool_error.h"

#include <csignal>

namespace tool {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnSignal(int /*signal*/)
{
    interrupted = 1;
}

} // namespace

void CatchInterrupts()
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESETHAND; // the second signal takes the default action
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void ThrowIfInterrupted()
{
    if (interrupted != 0) {
        throw Interrupted();
    }
}

} // namespace tool
