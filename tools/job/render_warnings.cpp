/*
 * Compares what a render will draw, or has drawn, with what was asked, and warns where the palette
 * falls short. The width checks run from the constructor when the column count is known and again
 * as columns render, sharing flags that keep each warning to one showing. The keyframe check needs
 * only the plan, while the closing check needs the number actually rendered.
 */
#include "render_warnings.h"

#include "render_texts.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace tool {

namespace {

// Frames past the effect's table share its last column. `frames`: how many
// are rendered, if known.
std::string PastTheTable(std::optional<int64_t> frames)
{
    // Columns count from 0, so the last one is the limit less one, and that is the first frame to
    // share it.
    const std::string limit = std::to_string(MAX_COLUMNS);
    return (frames ? "rendering " + FramesText(*frames) + ", more than the " + limit +
                         " the effect keeps"
                   : "the footage is longer than " + limit + " frames") +
           ": frames from " + std::to_string(MAX_COLUMNS - 1) +
           " on share the last column (--columns N spreads the whole footage over N columns)";
}

// Columns past the output's width are not shown. `count`: how many are
// rendered, if known; `what`: "frames" or "columns".
std::string PastTheSize(FrameSize size, std::optional<int64_t> count, const std::string& what)
{
    const std::string width = std::to_string(size.width);
    return "--size " + size.Text() + " has room for " + width + " columns" +
           (count ? ", fewer than the " + std::to_string(*count) + " " + what + " rendered" : "") +
           ": " + what + " from " + width + " on are not shown (--columns " + width +
           " fits the footage to its width)";
}

} // namespace

// Keeps a reference to the options, which must outlive this object. A known count is checked at
// once, with no progress bar to pass on; a count within the limits sets no flag, so footage that
// runs longer than it declared is still caught column by column.
WidthWarnings::WidthWarnings(const RenderOptions& options, std::optional<int64_t> columns)
    : options_(options)
{
    if (columns) {
        Check(nullptr, *columns, columns);
    }
}

// `columns` is a count, not an index: BeforeColumn passes its column plus one, so a width of 100
// first warns before column 100, the 101st. `known` only shapes the wording, and is empty when the
// total cannot be told.
void WidthWarnings::Check(ProgressBar* bar, int64_t columns, std::optional<int64_t> known)
{
    if (!table_warned_ && columns > MAX_COLUMNS) {
        table_warned_ = true; // --columns is never past the table
        Warn(bar, PastTheTable(known));
    }
    if (!size_warned_ && options_.size && columns > options_.size->width) {
        size_warned_ = true;
        Warn(bar, PastTheSize(*options_.size, known, options_.columns ? "columns" : "frames"));
    }
}

void WarnOfSparseKeyframes(const ColumnPlan& plan, const FootageInfo& info)
{
    if (!plan.at_keyframes() || !plan.frames() || !plan.columns()) {
        return;
    }
    const int64_t keyframes = plan.FramesLent();
    // With more columns than frames, even an exact render repeats frames, so keyframes are
    // measured against the smaller number.
    const int64_t exact = std::min(*plan.columns(), *plan.frames());
    if (keyframes >= exact) {
        return;
    }
    // 240 frames sharing 5 keyframes at 24 fps give 240 / 5 / 24, or 2.0 seconds between
    // keyframes.
    const double seconds = static_cast<double>(*plan.frames()) / static_cast<double>(keyframes) /
                           info.rate.PerSecond();
    char interval[32];
    std::snprintf(interval, sizeof interval, "%.1f", seconds);
    Warn(nullptr, info.name + " has a keyframe every " + interval + " s on average: the " +
                      ColumnsText(*plan.columns()) + " show " + std::to_string(keyframes) +
                      " keyframe" + (keyframes == 1 ? "" : "s") +
                      ", so shots between them may be missing; render without --keyframes for "
                      "an exact palette");
}

void WarnAfter(const RenderOptions& options, const RenderPlan& plan, const Footage& footage,
               int64_t rendered)
{
    const std::optional<int64_t> columns = plan.columns.columns();
    if (options.columns && rendered < *columns) {
        Warn(nullptr, footage.info().name +
                          " ended before the frames counted in it: the palette "
                          "has " +
                          ColumnsText(rendered) + ", not " + ColumnsText(*columns));
    }
    // Counting from 0, 240 rendered end at 239, so a flush asked before 240 never happens.
    if (options.flush_at && *options.flush_at >= rendered) {
        Warn(nullptr, "--flush-at " + std::to_string(*options.flush_at) +
                          " is past the last frame rendered (" + std::to_string(rendered - 1) +
                          "): Flush Buffer was not pressed");
    }
}

} // namespace tool
