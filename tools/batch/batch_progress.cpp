#include "batch_progress.h"

#include "progress_bar.h"
#include "render_texts.h"
#include "terminal.h"

#include <algorithm>
#include <cstdio>

namespace tool {

namespace {

constexpr int BAR_WIDTH = 20;

} // namespace

BatchProgress::BatchProgress(int64_t films)
    : shown_(StandardErrorIsTerminal()), films_(films), start_(std::chrono::steady_clock::now())
{
}

BatchProgress::~BatchProgress()
{
    Clear();
}

void BatchProgress::Update(int64_t done, const std::vector<std::string>& rendering)
{
    if (!shown_) {
        return;
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string line = BarText(done, films_, BAR_WIDTH) + " " + std::to_string(done) + "/" +
                       std::to_string(films_) + " films  " + DurationText(elapsed);
    for (size_t i = 0; i < rendering.size(); ++i) {
        line += (i == 0 ? "  " : ", ") + rendering[i];
    }
    // Kept to one line of the terminal, so that \r goes back to its start.
    line.resize(std::min(line.size(), static_cast<size_t>(std::max(TerminalColumns() - 1, 0))));
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void BatchProgress::Clear()
{
    if (!drawn_) {
        return;
    }
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

} // namespace tool
