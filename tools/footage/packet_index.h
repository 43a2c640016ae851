// The video stream's packets, read in one pass without decoding anything:
// how many frames the footage has, each frame's timestamp in the order the
// decoder gives frames out, and which frames are keyframes, where decoding
// can start after a seek. Or, for footage read a keyframe here and there,
// the same from the container's list of keyframes, where its frames keep
// one rate, without reading the file through.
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
    // that can be decoded; where the container gives no sign of a cut
    // (MPEG-TS), the stream's last pictures are decoded to tell whether
    // the last is whole (StreamTail).
    static PacketIndex Read(AVFormatContext& input, int stream,
                            const std::function<void(int64_t)>& progress);
    // From `input`, freshly opened, where it lists its keyframes (Matroska's
    // cues) and its frames keep one rate: each frame numbered by its time.
    // The packets from the start to the third keyframe and from the last
    // keyframe to the end are read to find the rate and check it, the
    // first and last frames and that the list leaves no keyframe out
    // there. None where the container lists no keyframes or any of that
    // does not hold; the input is then at no known place.
    static std::optional<PacketIndex> FromKeyframeList(AVFormatContext& input, int stream);
    // Whether FromKeyframeList would look at `input` at all: where not, it
    // leaves the input as it was.
    static bool ListsKeyframes(const AVFormatContext& input);

    // Frame n's time at a constant rate, in the stream's time base: origin
    // + n x step, the step a fraction of ticks.
    struct Rate {
        int64_t origin;
        int64_t step_numerator;
        int64_t step_denominator;

        // Rounded to the nearest tick.
        int64_t TimeOf(int64_t frame) const;
        // The frame whose time `pts` is, within a tick and a half; none off
        // the rate's times.
        std::optional<int64_t> FrameOf(int64_t pts) const;
    };

    int64_t frames() const { return frames_; }
    // Whether the stream could not be read to its end (a read failed or
    // gave a packet marked corrupt, the reader ended on an error, it ended
    // short of the frames the container declares, or its last picture
    // does not decode whole): frames() counts those before the damage.
    bool cut_short() const { return cut_short_; }
    // Whether every frame has a timestamp of its own, so that a frame
    // decoded after a seek can be told by it.
    bool timestamped() const { return timestamped_; }
    // The frame that a decoded frame's timestamp names, if any.
    std::optional<int64_t> FrameAt(int64_t pts) const;
    // The timestamp of frame `frame` (0 to frames - 1), when timestamped.
    int64_t TimestampOf(int64_t frame) const;
    // The timestamp that a seek to keyframe `keyframe` asks for: its
    // presentation time, or its decoding time where the container seeks by
    // that (MPEG-TS, whose reader lands on whichever packet has the decoding
    // time asked for, keyframe or not).
    int64_t SeekTimestampOf(int64_t keyframe) const;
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
    // Where the container seeks by decoding time: each keyframe's, beside
    // keyframes_.
    std::vector<int64_t> keyframe_dts_;
    // From a keyframe list: the rate, and the keyframes' own times in
    // place of pts_.
    std::optional<Rate> rate_;
    std::vector<int64_t> keyframe_pts_;
};

} // namespace tool
