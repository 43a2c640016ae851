// Footage that FFmpeg's libraries read: a video file, or an image sequence
// named by a pattern such as shot_%04d.png. Frames are numbered from the
// first in the order the decoder gives them out; FFmpeg decodes with threads
// of its own.
#pragma once

#include "ffmpeg_handles.h"
#include "footage.h"
#include "packet_index.h"
#include "stream_end.h"

#include <optional>
#include <string>
#include <vector>

namespace tool {

// How the footage is read: in order, the decoder working on several frames
// at once, each on a thread; or a frame here and there, each decoded
// alone (on threads of its own where the codec splits it), where frame
// threads would decode the frames after it that are not wanted. Footage
// that CountFrames finds it cannot seek in is read in order all the same.
enum class Reading { InOrder, HereAndThere };

class VideoFootage final : public Footage {
  public:
    // Opens the footage; throws ToolError naming the path and the reason.
    // `rate` overrides the footage's own (image sequences have none: 24).
    VideoFootage(const std::string& path, std::optional<FrameRate> rate,
                 Reading reading = Reading::InOrder);

    const FootageInfo& info() const override { return info_; }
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
    bool seeks() const { return by_timestamp_; }
    // Whether the frames carry times of their own, at which they are shown
    // (not an image sequence, nor a raw stream), and what they count in.
    bool timed() const;
    AVRational time_base() const { return input_->streams[stream_]->time_base; }
    // Before the first frame: takes the packet index that another reader
    // of the same footage read, in place of CountFrames.
    void UseIndex(PacketIndex index);
    // After CountFrames: up to `count` frames spread evenly over the
    // footage, ascending, for a look at it that decodes little: keyframes,
    // which a seek reaches directly, or where it cannot seek any frames.
    std::vector<int64_t> SpreadFrames(int64_t count) const;
    bool MoveTo(int64_t index, const std::stop_token& stop) override;
    std::optional<int64_t> KeyframeAtOrBefore(int64_t frame) const override;
    // Seeks to the keyframe, reads its packet alone and drains the decoder
    // of its picture: one picture decoded, whatever the decoder's delay.
    bool MoveToKeyframe(int64_t index, const std::stop_token& stop) override;
    int64_t FramesSeen() const override { return position_ + 1; }
    // How many pictures the decoder has given out, from the first frame on
    // (again after a seek).
    int64_t FramesDecoded() const { return decoded_; }
    bool CutShort() const override { return index_ && index_->cut_short(); }
    const PacketIndex* Packets() const override { return index_ ? &*index_ : nullptr; }
    DecodedFrame TakeCurrent() override;

  private:
    InputContextPtr OpenInput() const;
    void OpenDecoder();
    void Describe(std::optional<FrameRate> rate);
    // Seeks by the index from now on, where it can.
    void Indexed();
    // After the pass that counts frames, makes the first frame the next one
    // decoded.
    void ReturnToStart();
    // Opens the footage again and decodes from its first frame, without
    // seeking: where a seek did not land where the timestamps promised.
    void Rewind();
    // Seeks to the keyframe before frame `index` when that skips enough
    // frames to be worth the decoder's restart.
    void SeekTowards(int64_t index);
    void SeekTo(int64_t keyframe, int64_t index);
    // After a seek that landed wrong, seeks to the keyframe before the one
    // tried (or, where that fails, rewinds); false when there is no such
    // keyframe, or enough attempts were made.
    bool SeekEarlier();
    // After a keyframe decoded alone, starts the decoder again from the
    // keyframe before frame `index`, or from the start.
    void Resume(int64_t index);
    // Decodes keyframe `index` alone into frame_; false where the file did
    // not give it as its index promised.
    bool DecodeAlone(int64_t index);
    // Reads the stream's packets up to the one of timestamp `pts` and sends
    // it alone to the decoder; false when it does not come soon.
    bool SendPacketAt(int64_t pts);
    // Decodes the next frame into frame_ and numbers it; false at the end.
    bool DecodeNext();
    bool ReceiveFrame();
    // Feeds the decoder one more packet of the stream; false at the end of the input.
    bool SendPacket();
    // After damage: how many frames from the first can be given out, in
    // order, without one missing.
    int64_t ReadableFrames() const;
    [[noreturn]] void ThrowDamage() const;
    // Numbers the frame just decoded, by its timestamp where the index can
    // tell it; false when a seek landed somewhere the index does not know.
    bool Place();

    std::string path_;
    Reading reading_;
    InputContextPtr input_;
    StreamEnd end_; // of input_, as read by SendPacket
    CodecContextPtr decoder_;
    PacketPtr packet_{av_packet_alloc()};
    FramePtr frame_{av_frame_alloc()};
    int stream_ = -1;
    bool draining_ = false;
    int64_t position_ = -1; // the current frame's number; -1 before the first
    int64_t decoded_ = 0;
    std::optional<PacketIndex> index_;
    bool by_timestamp_ = false; // frames are told by their timestamps, and seeks are allowed
    struct Seek {
        int64_t keyframe; // where decoding starts again
        int64_t sought;   // the frame it leads to
    };
    std::optional<Seek> seek_; // until the first frame after it is placed
    int seek_attempts_ = 0;    // for the frame sought
    bool alone_ = false;       // a keyframe was decoded alone: the decoder follows no packet
    FootageInfo info_;
};

} // namespace tool
