// The warnings a render gives when the palette will not show what was asked
// of it: frames past the effect's table, columns past the output's width,
// footage that ended before the columns counted in it, a flush never pressed.
#pragma once

#include "column_plan.h"
#include "footage.h"
#include "progress_bar.h"
#include "render_options.h"
#include "render_plan.h"

#include <cstdint>
#include <optional>

namespace tool {

// Warns, once each, that the palette will not show every frame rendered:
// before the first frame when their number is known, or else on reaching
// the first one it cannot show.
class WidthWarnings {
  public:
    // `columns`: how many are rendered, if known.
    WidthWarnings(const RenderOptions& options, std::optional<int64_t> columns);

    // Before column `column` renders.
    void BeforeColumn(ProgressBar& bar, int64_t column) { Check(&bar, column + 1, std::nullopt); }

  private:
    void Check(ProgressBar* bar, int64_t columns, std::optional<int64_t> known);

    const RenderOptions& options_;
    bool table_warned_ = false;
    bool size_warned_ = false;
};

// With --keyframes, before the first column: warns where the keyframes are
// sparser than the columns, so that columns repeat a keyframe and shots
// between keyframes are missing.
void WarnOfSparseKeyframes(const ColumnPlan& plan, const FootageInfo& info);

// After the last column: the columns counted but never rendered, and a
// --flush-at past the last frame.
void WarnAfter(const RenderOptions& options, const RenderPlan& plan, const Footage& footage,
               int64_t rendered);

} // namespace tool
