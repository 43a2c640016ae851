// Without a window system the notice is one line on standard error, written
// out before the call returns. Hosts here run without anyone to press OK, so
// the line is its own acknowledgement.
#include "flush_notice.h"

#include <cstdio>

void ShowFlushNotice(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}
