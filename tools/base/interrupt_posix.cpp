#include "interrupt.h"

#include "tool_error.h"

#include <csignal>

namespace tool {

namespace {

constexpr int CAUGHT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t arrived = 0;

void Handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int caught : CAUGHT_SIGNALS) {
        sigaddset(&action.sa_mask, caught); // one handler at a time
    }
    sigaction(signal, &action, nullptr);
}

// Notes the signal, and lets the next one of any kind take its default action.
void OnSignal(int signal)
{
    arrived = signal;
    for (const int caught : CAUGHT_SIGNALS) {
        Handle(caught, SIG_DFL);
    }
}

} // namespace

void CatchInterrupts()
{
    for (const int signal : CAUGHT_SIGNALS) {
        Handle(signal, OnSignal);
    }
}

int InterruptingSignal()
{
    return arrived;
}

void ThrowIfInterrupted()
{
    if (arrived != 0) {
        throw Interrupted(arrived);
    }
}

} // namespace tool
