#include "render_plan.h"

#include "crop_choice.h"
#include "progress_bar.h"
#include "render_range.h"
#include "stream_end.h"
#include "tool_error.h"

#include <algorithm>

namespace tool {

namespace {

// Footage found cut short when its frames were counted fails before
// anything renders, unless the render stops before the damage: exact
// frames would stop there too, and keyframes before it would hide it.
void CheckReadable(const Footage& footage, int64_t count, const RenderRange& range)
{
    if (footage.CutShort() && !(range.frames && range.start + *range.frames <= count)) {
        throw FootageDamage(DamagedAt(footage.info().name, count), count);
    }
}

// --keyframes: each of `columns` columns over `frames` frames from `start`
// on is lent its frame's keyframe, whose picture decodes alone. A keyframe
// before `start` gives way to the first frame after it; footage that does
// not say where its keyframes are lends the frames themselves. Called once
// the footage's frames are counted.
ColumnPlan PlanAtKeyframes(const Footage& footage, int64_t columns, int64_t start, int64_t frames)
{
    return ColumnPlan::SpreadAtKeyframes(
        columns, frames, [&footage, start](int64_t frame) -> std::optional<int64_t> {
            const std::optional<int64_t> keyframe = footage.KeyframeAtOrBefore(start + frame);
            if (!keyframe) {
                return std::nullopt;
            }
            return std::max<int64_t>(*keyframe - start, 0);
        });
}

// The columns and the frames lent to them. --columns spreads them over the
// frames the footage has after --start (and within --frames), which are
// counted first.
ColumnPlan PlanColumns(Footage& footage, const RenderOptions& options, const RenderRange& range)
{
    if (!options.columns) {
        if (footage.CutShort()) { // counted already, as the footage was opened
            CheckReadable(footage, footage.CountFrames([](int64_t) {}), range);
        }
        return ColumnPlan::EveryFrame(range.frames);
    }
    const std::string& name = footage.info().name;
    std::optional<ProgressBar> counting;
    const int64_t count = footage.CountFrames(CountingProgress(counting, "in " + name));
    if (count <= range.start) {
        throw ToolError(NoFramesText(name, count, options, range.start));
    }
    const int64_t frames = std::min(count - range.start, range.frames.value_or(count));
    CheckReadable(footage, count, range);
    if (options.keyframes) {
        return PlanAtKeyframes(footage, *options.columns, range.start, frames);
    }
    return ColumnPlan::Spread(*options.columns, frames);
}

// The frames the footage declares from the range's start on, within it.
std::optional<int64_t> ExpectedFrames(const FootageInfo& info, const RenderRange& range)
{
    std::optional<int64_t> count;
    if (info.frame_count) {
        count = std::max<int64_t>(*info.frame_count - range.start, 0);
    }
    if (range.frames) {
        count = std::min(count.value_or(*range.frames), *range.frames);
    }
    return count;
}

} // namespace

RenderPlan PlanRender(const RenderOptions& options, Footage& footage)
{
    const RenderRange range = ResolveRange(options, footage.info().rate);
    return RemedyingDamage(range.start, [&options, &footage, &range] {
        RenderPlan plan;
        plan.start = range.start;
        plan.frames = range.frames;
        plan.crop = ChooseCrop(options, footage);
        plan.columns = PlanColumns(footage, options, range);
        plan.expected_columns =
            options.columns ? plan.columns.columns() : ExpectedFrames(footage.info(), range);
        return plan;
    });
}

} // namespace tool
