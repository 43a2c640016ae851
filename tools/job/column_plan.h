// Which footage frame each column of the palette is lent. Without
// --columns, every frame in turn, one column each; with it, a chosen number
// of columns spread evenly over the footage, column k lent frame
// k x frames / columns (rounded down), so that the whole footage fits.
#pragma once

#include <cstdint>
#include <optional>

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

    // How many columns there are; none: as many as the footage has frames.
    std::optional<int64_t> columns() const { return columns_; }
    // How many frames they spread over; none: one frame per column.
    std::optional<int64_t> frames() const { return frames_; }
    // The frame (counted from the first rendered) lent to column `column`.
    int64_t FrameOf(int64_t column) const;

  private:
    std::optional<int64_t> columns_;
    std::optional<int64_t> frames_; // none: one frame per column
};

} // namespace tool
