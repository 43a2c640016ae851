// What a render does with the footage, decided once it is open from what
// was asked (render_options.h): the frames it takes, the rectangle of each
// that is lent, and which frame each column of the palette is lent. The
// render then plays the plan, its description, page and warnings tell it,
// and nothing changes it.
#pragma once

#include "column_plan.h"
#include "crop_rect.h"
#include "footage.h"
#include "render_options.h"

#include <cstdint>
#include <optional>

namespace tool {

struct RenderPlan {
    int64_t start = 0;             // footage frames skipped before the first rendered
    std::optional<int64_t> frames; // at most this many rendered; none: to the end
    // The rectangle of each frame lent, of the picture as shown (which a
    // rotation turns); none: all of it.
    std::optional<CropRect> crop;
    // The frame lent to each column, counted from `start`; with
    // --keyframes, the keyframe at or before it (ColumnPlan::at_keyframes).
    ColumnPlan columns;
    // How many columns the render draws, where that is known before it
    // starts: --columns, or the frames the footage declares from `start` on
    // (within `frames`).
    std::optional<int64_t> expected_columns;
};

// Turns --start and --end into frames at the footage's rate, chooses the
// crop (ChooseCrop: for --crop auto, or to warn of bars without --crop, a
// look at the footage) and plans the columns: --columns spreads them over
// the frames the footage has from `start` on, counted first. Throws
// CommandLineError for a range or crop the footage cannot take, ToolError
// for footage with no frames to render or damaged before the render would
// stop (with the --frames that renders what can be read).
RenderPlan PlanRender(const RenderOptions& options, Footage& footage);

} // namespace tool
