/*
 * Turns a running count into one status line with speed, time and, where there is room, a bar.
 * Update keeps the latest count even when it skips drawing, so that Note can redraw with it. Line
 * reads the note and the finished flag, so both are set before Draw.
 */
#include "progress_bar.h"

#include "render_texts.h"
#include "terminal.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tool {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(100);
constexpr int BAR_WIDTH = 30;
constexpr int MIN_BAR_WIDTH = 10;

} // namespace

ProgressBar::ProgressBar(std::optional<int64_t> total, std::string unit)
    : total_(total), unit_(std::move(unit))
{
}

std::string ProgressBar::Line(int64_t done) const
{
    const double elapsed = line_.Seconds();
    const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
    char speed[32];
    std::snprintf(speed, sizeof speed, unit_ == "frames" ? "%.1f fps" : "%.1f a second", rate);
    // A count that outruns the footage's declared length has no total.
    const bool known = total_ && *total_ >= done;
    const std::string note = note_.empty() ? "" : "  " + note_;
    // A count of 120 against a total of 100 lands here too, which avoids a negative time left.
    if (!known) {
        return std::to_string(done) + " " + unit_ + "  " + speed + "  " + DurationText(elapsed) +
               note;
    }
    std::string text =
        std::to_string(done) + "/" + std::to_string(*total_) + " " + unit_ + "  " + speed;
    if (finished_) {
        text += "  in " + DurationText(elapsed);
    } else if (rate > 0.0 && note_.empty()) {
        // 60 of 240 done at 30 a second leaves 180 / 30, or 6 seconds. The estimate gives way to a
        // note.
        text += "  " + DurationText(static_cast<double>(*total_ - done) / rate) + " left";
    }
    text += note;
    // On 80 columns, a text of 45 leaves 32, cut to a bar of 30; a text of 70 leaves 7, and the
    // bar is dropped.
    const int room = TerminalColumns() - static_cast<int>(text.size()) - 3;
    const int width = std::min(BAR_WIDTH, room);
    return width >= MIN_BAR_WIDTH ? BarText(done, *total_, width) + " " + text : text;
}

void ProgressBar::Draw(int64_t done)
{
    line_.Draw(Line(done));
    last_draw_ = Clock::now();
}

void ProgressBar::Update(int64_t done)
{
    done_ = done;
    // The interval holds back only a line already drawn, so the first count shows at once.
    if (!line_.shown() || (line_.drawn() && Clock::now() - last_draw_ < REDRAW_INTERVAL)) {
        return;
    }
    Draw(done);
}

void ProgressBar::Note(std::string note)
{
    note_ = std::move(note);
    if (line_.shown()) {
        Draw(done_);
    }
}

void ProgressBar::Finish(int64_t done)
{
    done_ = done;
    note_.clear();
    finished_ = true;
    if (!line_.shown()) {
        return;
    }
    Draw(done);
    line_.End();
}

void ProgressBar::Clear()
{
    line_.Clear();
}

std::function<void(int64_t)> CountingProgress(std::optional<ProgressBar>& bar, std::string note)
{
    // `bar` is held by reference and must outlive the returned function; the note is kept inside
    // it.
    return [&bar, note = std::move(note)](int64_t counted) {
        if (!bar) {
            bar.emplace(std::nullopt, "frames counted");
            bar->Note(note);
        }
        bar->Update(counted);
    };
}

void Warn(ProgressBar* bar, const std::string& message)
{
    if (bar != nullptr) {
        bar->Clear();
    }
    std::fprintf(stderr, "chromastrander: warning: %s\n", message.c_str());
    std::fflush(stderr);
}

} // namespace tool
