/*
 * Tells ColumnPlan which keyframe stands in for a frame, converting between footage and planned
 * numbers.
 */
#include "keyframe_plan.h"

#include <algorithm>

namespace tool {

ColumnPlan PlanAtKeyframes(const Footage& footage, const RenderOptions& options, int64_t frames)
{
    return ColumnPlan::SpreadAtKeyframes(
        *options.columns, frames, [&footage, &options](int64_t frame) -> std::optional<int64_t> {
            const std::optional<int64_t> keyframe =
                footage.KeyframeAtOrBefore(options.start + frame);
            if (!keyframe) {
                return std::nullopt;
            }
            // With a start of 100, keyframe 90 gives -10, raised to planned frame 0.
            return std::max<int64_t>(*keyframe - options.start, 0);
        });
}

} // namespace tool
