/*
 * Turns a column number into the footage frame lent to it. The three factories fill different
 * fields, and the other methods tell the modes apart by them: no frames_ means one frame per
 * column, a non-empty lent_ means keyframes.
 */
#include "column_plan.h"

#include <algorithm>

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

ColumnPlan ColumnPlan::SpreadAtKeyframes(
    int64_t columns, int64_t frames,
    const std::function<std::optional<int64_t>(int64_t)>& keyframe_at_or_before)
{
    ColumnPlan plan = Spread(columns, frames);
    plan.lent_.reserve(static_cast<size_t>(columns));
    for (int64_t column = 0; column < columns; ++column) {
        // 4 columns over 10 frames ask for frames 0, 2, 5 and 7.
        const int64_t frame = column * frames / columns;
        plan.lent_.push_back(keyframe_at_or_before(frame).value_or(frame));
    }
    return plan;
}

int64_t ColumnPlan::FrameOf(int64_t column) const
{
    if (!frames_) {
        return column;
    }
    if (!lent_.empty()) {
        // One past the last column gives the frame count, as the formula below does.
        return column < static_cast<int64_t>(lent_.size()) ? lent_[static_cast<size_t>(column)]
                                                           : *frames_;
    }
    return column * *frames_ / *columns_;
}

int64_t ColumnPlan::FramesLent() const
{
    if (!lent_.empty()) {
        return static_cast<int64_t>(KeyframesLent().size());
    }
    if (frames_) {
        // 5 columns over 3 frames are lent 0, 0, 1, 1, 2: three different frames.
        return std::min(*columns_, *frames_);
    }
    return columns_.value_or(0);
}

std::vector<int64_t> ColumnPlan::KeyframesLent() const
{
    std::vector<int64_t> frames = lent_; // ascending already, as the columns' frames are
    // Drops only neighbouring repeats, which the order makes enough.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

} // namespace tool
