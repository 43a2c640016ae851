#include "column_plan.h"

namespace tool {

ColumnPlan ColumnPlan::EveryFrame(std::optional<int64_t> limit)
{
    ColumnPlan plan;
    plan.columns_ = limit;
    return plan;
}

ColumnPlan ColumnPlan::Spread(int64_t columns, int64_t frames)
{
    ColumnPlan plan;
    plan.columns_ = columns;
    plan.frames_ = frames;
    return plan;
}

int64_t ColumnPlan::FrameOf(int64_t column) const
{
    if (!frames_) {
        return column;
    }
    return column * *frames_ / *columns_;
}

} // namespace tool
