// When each frame of a film is shown, from its timestamps, for films whose
// frames are not shown at a constant rate (phones record at 30 fps, then at
// 15 in low light): such a film is played as the application plays
// footage, at a constant rate, frame n of the render being the film's frame
// on screen at n / rate seconds from its first. Slow stretches then show a
// frame in several frames of the render, fast ones skip frames, and the
// render's times are the film's own.
#pragma once

#include "frame_rate.h"
#include "packet_index.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <optional>
#include <vector>

namespace tool {

class FrameTimeline {
  public:
    // The timeline of the frames that `index` found, whose timestamps count
    // in `time_base`; none when the frames are shown at a constant rate
    // (within their timestamps' rounding), or cannot be told apart by their
    // timestamps.
    static std::optional<FrameTimeline> OfVariableRate(const PacketIndex& index,
                                                       AVRational time_base);

    // The rate the film was made at: that of its fastest stretches (stray
    // short frames aside), as a standard rate where it is one (30, 29.97,
    // 25...), so that a render at it shows every frame of them.
    FrameRate nominal() const { return nominal_; }
    // Frames per second on average, over the time the film runs.
    FrameRate average() const { return average_; }
    // How many frames a render at `rate` has: those starting before the
    // film's last frame ends (taken to last a nominal frame's time), their
    // times rounded to the timestamps' ticks.
    int64_t FramesAt(FrameRate rate) const;
    // The film's frame on screen at frame `frame` of a render at `rate`.
    int64_t FrameShownAt(int64_t frame, FrameRate rate) const;
    // The first frame of a render at `rate` that shows the film's frame
    // `own` or a later one; FramesAt(rate) when none does.
    int64_t FirstShowing(int64_t own, FrameRate rate) const;

  private:
    // Ticks of the time base from the first frame to frame `frame` of a
    // render at `rate`, rounded to the nearest: timestamps are rounded to
    // their ticks as they are written.
    int64_t TicksTo(int64_t frame, FrameRate rate) const;

    AVRational time_base_{1, 1};
    std::vector<int64_t> ticks_; // each frame's time from the first frame's, ascending
    int64_t end_ = 0;            // ticks from the first frame to the end of the last
    FrameRate nominal_;
    FrameRate average_;
};

} // namespace tool
