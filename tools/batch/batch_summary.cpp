/*
 * Builds the text that closes a batch: a line of counts, then one row per film. SummaryText goes
 * over the results twice, first to find the widest cell of each padded column, then to write the
 * rows at those widths, so both passes must form a cell's text the same way. Plan and results are
 * matched by index: the plan needs at least as many films as there are results.
 */
#include "batch_summary.h"

#include "display_width.h"
#include "render_texts.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace tool {

namespace {

using State = FilmResult::State;

constexpr double MINUTE = 60;
constexpr const char* NONE = "-";

std::string TimeText(const FilmResult& result)
{
    if (result.state == State::Waiting || result.state == State::Skipped) {
        return NONE;
    }
    // From one minute on DurationText takes over; below it one decimal is kept, so 59.96 still
    // prints as "60.0 s".
    if (result.seconds >= MINUTE) {
        return DurationText(result.seconds);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", result.seconds);
    return text;
}

std::string Outcome(const FilmResult& result)
{
    switch (result.state) {
    case State::Rendered:
        return "ok";
    case State::Skipped:
        return "ok, rendered before";
    case State::Failed:
        return result.error;
    case State::Interrupted:
        return "interrupted";
    case State::Rendering:
        return "still rendering";
    // Leaves the switch for the return at the end, which also serves a value outside the enum.
    case State::Waiting:
        break;
    }
    return "not rendered";
}

std::string Padded(std::string text, size_t width)
{
    // The std::min keeps the unsigned subtraction from wrapping when the text is wider than its
    // column: width 5 and a text of 7 give 5 - 5, no padding.
    text.append(width - std::min(width, DisplayWidth(text)), ' ');
    return text;
}

// "3 films: 2 rendered, 1 failed".
std::string Counts(const std::vector<FilmResult>& results)
{
    std::map<State, size_t> count;
    for (const FilmResult& result : results) {
        ++count[result.state];
    }
    std::string text = std::to_string(results.size()) + (results.size() == 1 ? " film" : " films") +
                       ": " + std::to_string(count[State::Rendered]) + " rendered";
    const std::pair<State, const char*> others[] = {{State::Skipped, "skipped"},
                                                    {State::Failed, "failed"},
                                                    {State::Interrupted, "interrupted"},
                                                    {State::Waiting, "not rendered"}};
    for (const auto& [state, name] : others) {
        // Looking up a state no film had inserts a zero, which is passed over here; "rendered"
        // above is said even at zero.
        if (count[state] > 0) {
            text += ", " + std::to_string(count[state]) + " " + name;
        }
    }
    return text;
}

} // namespace

std::string SummaryText(const BatchPlan& plan, const std::vector<FilmResult>& results)
{
    size_t footage_width = 0;
    // Starts at the width of the "-" that replaces an empty frames text, since the loop measures
    // that text as 0.
    size_t frames_width = std::string(NONE).size();
    size_t time_width = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        footage_width = std::max(footage_width, DisplayWidth(plan.films[i].footage));
        frames_width = std::max(frames_width, DisplayWidth(results[i].frames));
        time_width = std::max(time_width, TimeText(results[i]).size());
    }
    std::string text = Counts(results) + "\n";
    for (size_t i = 0; i < results.size(); ++i) {
        const FilmResult& result = results[i];
        const std::string frames = result.frames.empty() ? NONE : result.frames;
        std::string time = TimeText(result);
        // Spaces go in front, so times align on the right: "4.2 s" in a column 6 wide gets one.
        // time_width is the largest of these same sizes, so the difference cannot wrap.
        time.insert(0, time_width - time.size(), ' ');
        text += "  " + Padded(plan.films[i].footage, footage_width) + "  " +
                Padded(frames, frames_width) + "  " + time + "  " + Outcome(result) + "\n";
    }
    return text;
}

} // namespace tool
