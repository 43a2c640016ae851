// Which footage frame each column of the palette is lent. Without
// --columns, every frame in turn, one column each; with it, a chosen number
// of columns spread evenly over the footage, column k lent frame
// k x frames / columns (rounded down), so that the whole footage fits. With
// --keyframes, each column is lent instead the keyframe at or before that
// frame, whose picture decodes alone: a quick, approximate palette.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tool {

// The effect keeps one colour for each frame number from 0 to 30000.
inline constexpr int64_t MAX_COLUMNS = 30001;

class ColumnPlan {
  public:
    // One column for every frame, at most `limit` of them.
    static ColumnPlan EveryFrame(std::optional<int64_t> limit);
    // `columns` columns over `frames` frames (both at least 1). With more
    // columns than frames, a frame is lent to several columns in a row.
    static ColumnPlan Spread(int64_t columns, int64_t frames);

    // The same, each column lent the keyframe that `keyframe_at_or_before`
    // gives for its frame (both counted from the first rendered), or the
    // frame itself where it gives none.
    static ColumnPlan
    SpreadAtKeyframes(int64_t columns, int64_t frames,
                      const std::function<std::optional<int64_t>(int64_t)>& keyframe_at_or_before);

    // How many columns there are; none: as many as the footage has frames.
    std::optional<int64_t> columns() const { return columns_; }
    // How many frames they spread over; none: one frame per column.
    std::optional<int64_t> frames() const { return frames_; }
    // The frame (counted from the first rendered) lent to column `column`.
    int64_t FrameOf(int64_t column) const;
    // Whether the columns are lent keyframes, to be decoded alone.
    bool at_keyframes() const { return !lent_.empty(); }
    // How many different frames the columns are lent: at keyframes, how
    // many keyframes the palette is made of.
    int64_t FramesLent() const;
    // At keyframes: the different frames lent, ascending.
    std::vector<int64_t> KeyframesLent() const;

  private:
    std::optional<int64_t> columns_;
    std::optional<int64_t> frames_; // none: one frame per column
    std::vector<int64_t> lent_;     // at keyframes: the frame of each column
};

} // namespace tool
