// The last packets of a video stream whose container gives no sign of a
// cut: MPEG-TS (and a raw H.264 stream) hands a file's last picture, cut
// short, to the decoder as if it were whole. Only the decoder can tell, and
// only on one thread: with several, FFmpeg's H.264 decoder marks a picture
// it decoded with errors on its own thread's copy alone, which another
// thread may hand out first, and its concealment of the errors, run while
// other threads decode, fills the same cut picture differently from run to
// run. The tail is kept from
// the last keyframe on (from the one before where the last packet is a
// picture shown before the last keyframe) as the packets are read, and
// decoded at the end.
#pragma once

#include "ffmpeg_handles.h"

#include <cstdint>
#include <vector>

namespace tool {

class StreamTail {
  public:
    // For stream `stream` of `input`; keeps nothing where its container
    // tells a cut itself.
    StreamTail(const AVFormatContext& input, int stream);

    // The stream's next packet, in the order read.
    void Keep(const AVPacket& packet);
    // Whether the last packet kept is a picture that does not decode
    // whole: the decoder refuses it, gives no picture for it, or marks
    // the picture as decoded with errors. False where that cannot be told
    // (nothing kept, a tail too long to keep, no decoder).
    bool EndsCutShort() const;

  private:
    using Packets = std::vector<PacketPtr>;

    // Decodes the packets of `runs` in order, only the reference pictures
    // but the last: whether the last came out whole.
    bool DecodesWhole(const std::vector<const Packets*>& runs) const;

    const AVCodecParameters* parameters_ = nullptr; // none: nothing is kept
    Packets before_;  // from the keyframe before the last one to the last one
    Packets current_; // from the last keyframe on
    int64_t current_bytes_ = 0;
    bool too_long_ = false; // since the last keyframe: nothing is kept
};

} // namespace tool
