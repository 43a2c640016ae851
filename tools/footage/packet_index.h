// The video stream's packets, read in one pass without decoding anything:
// how many frames the footage has, each frame's timestamp in the order the
// decoder gives frames out, and which frames are keyframes, where decoding
// can start after a seek.
#pragma once

#include "ffmpeg_handles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tool {

class PacketIndex {
  public:
    // Reads every packet of stream `stream` from `input`, freshly opened,
    // to its end, calling `progress` with the count so far now and then.
    // Reading stops at damage (cut_short), counting the frames before it
    // that can be decoded.
    static PacketIndex Read(AVFormatContext& input, int stream,
                            const std::function<void(int64_t)>& progress);

    int64_t frames() const { return frames_; }
    // Whether the stream could not be read to its end (a read failed or
    // gave a packet marked corrupt, the reader ended on an error, or it
    // ended short of the frames the container declares): frames() counts
    // those before the damage.
    bool cut_short() const { return cut_short_; }
    // Whether every frame has a timestamp of its own, so that a frame
    // decoded after a seek can be told by it.
    bool timestamped() const { return timestamped_; }
    // The frame that a decoded frame's timestamp names, if any.
    std::optional<int64_t> FrameAt(int64_t pts) const;
    // The timestamp of frame `frame` (0 to frames - 1), when timestamped.
    int64_t TimestampOf(int64_t frame) const { return pts_[static_cast<size_t>(frame)]; }
    // The last keyframe at or before `frame`; none when no keyframe precedes it.
    std::optional<int64_t> KeyframeAtOrBefore(int64_t frame) const;
    // Up to `count` keyframes spread evenly over the frames (each the last
    // at or before its share's middle), ascending; none when not timestamped.
    std::vector<int64_t> SpreadKeyframes(int64_t count) const;

  private:
    int64_t frames_ = 0;
    bool cut_short_ = false;
    bool timestamped_ = false;
    std::vector<int64_t> pts_;       // frame by frame, in the order frames are given out
    std::vector<int64_t> keyframes_; // frame numbers, ascending
};

} // namespace tool
