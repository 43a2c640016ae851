// Footage that FFmpeg's libraries read: a video file, or an image sequence
// named by a pattern such as shot_%04d.png. Frames are numbered from the
// first in the order the decoder gives them out. The file is opened and
// described once (VideoFile); its packet index is read once, where it is
// counted; a reader moves through its frames (VideoReader).
#pragma once

#include "footage.h"
#include "packet_index.h"
#include "video_file.h"
#include "video_reader.h"

#include <optional>
#include <string>
#include <vector>

namespace tool {

class VideoFootage final : public Footage {
  public:
    // Opens the footage; throws ToolError naming the path and the reason.
    // `rate` overrides the footage's own (image sequences have none: 24).
    VideoFootage(const std::string& path, std::optional<FrameRate> rate,
                 Reading reading = Reading::InOrder);
    // The reader refers to the file and the index.
    VideoFootage(const VideoFootage&) = delete;
    VideoFootage& operator=(const VideoFootage&) = delete;

    const FootageInfo& info() const override { return file_.info(); }
    // Counts the packets of the video stream in a pass of its own; that pass
    // also finds the keyframes and the frames' timestamps, so that MoveTo
    // can seek from then on. Read here and there, footage that lists its
    // keyframes at a constant rate (Matroska) is counted from that list
    // instead, its frames numbered by their times.
    int64_t CountFrames(const std::function<void(int64_t)>& progress) override;
    // After CountFrames: the packet index it read, and whether MoveTo seeks
    // by it (false where the footage's frames have no timestamps of their
    // own, or a seek went wrong).
    const PacketIndex& index() const { return *index_; }
    bool seeks() const { return reader_.seeks(); }
    // Whether the frames carry times of their own, at which they are shown
    // (not an image sequence, nor a raw stream), and what they count in.
    bool timed() const { return file_.timed(); }
    AVRational time_base() const { return file_.time_base(); }
    // Before the first frame: takes the packet index that another reader
    // of the same footage read, in place of CountFrames.
    void UseIndex(PacketIndex index);
    // After CountFrames: up to `count` frames spread evenly over the
    // footage, ascending, for a look at it that decodes little: keyframes,
    // which a seek reaches directly, or where it cannot seek any frames.
    std::vector<int64_t> SpreadFrames(int64_t count) const;
    bool MoveTo(int64_t index, const std::stop_token& stop) override
    {
        return reader_.MoveTo(index, stop);
    }
    std::optional<int64_t> KeyframeAtOrBefore(int64_t frame) const override
    {
        return reader_.KeyframeAtOrBefore(frame);
    }
    // Seeks to the keyframe, reads its packet alone and drains the decoder
    // of its picture: one picture decoded, whatever the decoder's delay.
    bool MoveToKeyframe(int64_t index, const std::stop_token& stop) override
    {
        return reader_.MoveToKeyframe(index, stop);
    }
    int64_t FramesSeen() const override { return reader_.position() + 1; }
    // How many pictures the decoder has given out, from the first frame on
    // (again after a seek).
    int64_t FramesDecoded() const { return reader_.decoded(); }
    bool CutShort() const override { return index_ && index_->cut_short(); }
    const PacketIndex* Packets() const override { return index_ ? &*index_ : nullptr; }
    DecodedFrame TakeCurrent() override { return reader_.TakeCurrent(); }

  private:
    VideoFootage(OpenedVideo opened, Reading reading);

    const VideoFile file_;
    std::optional<PacketIndex> index_; // once counted, or taken
    VideoReader reader_;
};

} // namespace tool
