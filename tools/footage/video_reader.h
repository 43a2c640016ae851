// Moving through a video's frames (VideoFile): decoding them in order, from
// its start or from a seek to a keyframe the packet index names, or a
// keyframe alone. The reader owns all that changes as it moves: the input
// it reads (PacketReader), the decoder, and where it is.
#pragma once

#include "ffmpeg_handles.h"
#include "footage.h"
#include "packet_index.h"
#include "packet_reader.h"
#include "video_decoder.h"
#include "video_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

namespace tool {

// How the footage is read: in order, the decoder working on several frames
// at once, each on a thread; or a frame here and there, each decoded
// alone (on threads of its own where the codec splits it), where frame
// threads would decode the frames after it that are not wanted. Footage
// that the packet index shows it cannot seek in is read in order all the
// same.
enum class Reading { InOrder, HereAndThere };

class VideoReader {
  public:
    // Reads `file`, which outlives it, from `input`: opened for it, at its
    // start.
    VideoReader(const VideoFile& file, InputContextPtr input, Reading reading);

    // Whether a frame was decoded since the start (or since a rewind).
    bool started() const { return position_ >= 0; }
    // Before the first frame: the packet index, read from the input in a
    // pass that decodes nothing; read here and there, from the list of
    // keyframes of footage that lists them at a constant rate (Matroska)
    // where it can. The input is then at no known place: ReturnToStart.
    PacketIndex ReadIndex(const std::function<void(int64_t)>& progress);
    // Tells the keyframes by `index`, which outlives the reader, and seeks
    // by it from now on where it can: only before the first frame, as the
    // frames decoded already were numbered as they came.
    void Follow(const PacketIndex& index);
    // After ReadIndex and Follow: makes the first frame the next one decoded.
    void ReturnToStart();

    // Whether frames are told by their timestamps and seeks are made (false
    // where the footage's frames have no timestamps of their own, or a
    // seek went wrong).
    bool seeks() const { return by_timestamp_; }
    // As Footage's, by the index followed.
    std::optional<int64_t> KeyframeAtOrBefore(int64_t frame) const;
    bool MoveTo(int64_t index, const std::stop_token& stop);
    // Seeks to the keyframe, reads its packet alone and drains the decoder
    // of its picture: one picture decoded, whatever the decoder's delay.
    bool MoveToKeyframe(int64_t index, const std::stop_token& stop);
    // The current frame's number; -1 before the first.
    int64_t position() const { return position_; }
    // How many pictures the decoder has given out, from the first frame on
    // (again after a seek).
    int64_t decoded() const { return decoded_; }
    DecodedFrame TakeCurrent();

  private:
    struct Seek {
        int64_t keyframe; // where decoding starts again
        int64_t sought;   // the frame it leads to
        int attempt;      // for the frame sought, from 1
    };

    // The decoder for the input, its threads as the reading asks.
    VideoDecoder OpenDecoder() const;
    // Opens the footage again and a decoder for it, at its start.
    void Restart();
    // Restarts and decodes from the first frame, without seeking: where a
    // seek did not land where the timestamps promised.
    void Rewind();
    // Seeks to the keyframe before frame `index` when that skips enough
    // frames to be worth the decoder's restart.
    void SeekTowards(int64_t index);
    void SeekTo(int64_t keyframe, int64_t index, int attempt);
    // After a seek that landed wrong, seeks to the keyframe before the one
    // tried (or, where that fails, rewinds); false when there is no such
    // keyframe, or enough attempts were made.
    bool SeekEarlier();
    // After a keyframe decoded alone, starts the decoder again from the
    // keyframe before frame `index`, or from the start.
    void Resume(int64_t index);
    // Decodes keyframe `index` alone; false where the file did not give it
    // as its index promised.
    bool DecodeAlone(int64_t index);
    // Decodes the next frame and numbers it; false at the end.
    bool DecodeNext();
    bool ReceiveFrame();
    // Numbers the frame just decoded, by its timestamp where the index can
    // tell it; false when a seek landed somewhere the index does not know.
    bool Place();
    // After damage: how many frames from the first can be given out, in
    // order, without one missing.
    int64_t ReadableFrames() const;
    [[noreturn]] void ThrowDamage() const;

    const VideoFile& file_;
    Reading reading_;
    const PacketIndex* index_ = nullptr; // once followed
    PacketReader packets_;
    VideoDecoder decoder_;
    int64_t position_ = -1;
    int64_t decoded_ = 0;
    bool by_timestamp_ = false; // frames are told by their timestamps, and seeks are allowed
    std::optional<Seek> seek_;  // until the first frame after it is placed
    bool alone_ = false;        // a keyframe was decoded alone: the decoder follows no packet
};

} // namespace tool
