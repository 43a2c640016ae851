/*
 * Queries standard error rather than standard output, as the progress display is written there.
 */
#include "terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace tool {

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

int TerminalColumns()
{
    winsize size{};
    // The call can succeed and still report 0 columns, which counts as no answer.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return DEFAULT_TERMINAL_COLUMNS;
}

} // namespace tool
