#include "console_window.h"

namespace tool {

bool ConsoleWindowIsThisRunsAlone()
{
    return false; // a terminal stays open after the programs it runs
}

void WaitForKeyBeforeClosing() {}

} // namespace tool
