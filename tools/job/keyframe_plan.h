// --keyframes: a quick palette, each column lent the keyframe at or before
// the frame --columns would lend it, so that each costs one picture decoded
// alone instead of the frames from that keyframe on.
#pragma once

#include "column_plan.h"
#include "footage.h"
#include "render_options.h"

#include <cstdint>

namespace tool {

// The columns of --columns over `frames` frames after --start, each lent its
// frame's keyframe. A keyframe before --start gives way to the first frame
// after it; footage that does not say where its keyframes are lends the
// frames themselves. Called once the footage's frames are counted.
ColumnPlan PlanAtKeyframes(const Footage& footage, const RenderOptions& options, int64_t frames);

} // namespace tool
