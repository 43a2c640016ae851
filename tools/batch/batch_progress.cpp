#include "batch_progress.h"

#include "display_width.h"
#include "render_texts.h"
#include "terminal.h"

#include <algorithm>

namespace tool {

namespace {

constexpr int BAR_WIDTH = 20;

} // namespace

BatchProgress::BatchProgress(int64_t films) : films_(films) {}

void BatchProgress::Update(int64_t done, const std::vector<std::string>& rendering)
{
    if (!line_.shown()) {
        return;
    }
    std::string line = BarText(done, films_, BAR_WIDTH) + " " + std::to_string(done) + "/" +
                       std::to_string(films_) + " films  " + DurationText(line_.Seconds());
    for (size_t i = 0; i < rendering.size(); ++i) {
        line += (i == 0 ? "  " : ", ") + rendering[i];
    }
    // Kept to one line of the terminal, so that \r goes back to its start.
    line_.Draw(
        std::string(FittedToWidth(line, static_cast<size_t>(std::max(TerminalColumns() - 1, 0)))));
}

void BatchProgress::Clear()
{
    line_.Clear();
}

} // namespace tool
