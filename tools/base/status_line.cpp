/*
 * Draws, ends and erases a progress line on standard error. `shown_` is settled once at
 * construction, and `drawn_` records whether a line stands there, so End and Clear do nothing
 * without one, and the destructor's Clear leaves an ended line alone.
 */
#include "status_line.h"

#include "terminal.h"

#include <algorithm>
#include <cstdio>

namespace tool {

StatusLine::StatusLine()
    : shown_(StandardErrorIsTerminal()), start_(std::chrono::steady_clock::now())
{
}

StatusLine::~StatusLine()
{
    Clear();
}

double StatusLine::Seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void StatusLine::Draw(const std::string& text)
{
    if (!shown_) {
        return;
    }
    // The carriage return reaches only the start of the current row, so `text` should fit on one.
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void StatusLine::End()
{
    if (!drawn_) {
        return;
    }
    std::fputc('\n', stderr);
    std::fflush(stderr);
    drawn_ = false;
}

void StatusLine::Clear()
{
    if (!drawn_) {
        return;
    }
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

std::string BarText(int64_t done, int64_t total, int width)
{
    // 3 of 8 at width 10 fills 30 / 8 = 3 places; a total of 0 fills none, and `done` beyond
    // `total` stops at `width`.
    const auto filled =
        static_cast<int>(std::min<int64_t>(width, total > 0 ? done * width / total : 0));
    return "[" + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(width - filled), '.') + "]";
}

} // namespace tool
