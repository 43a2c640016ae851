// The video stream's packets, read from one opened input: in order from its
// start, its end told from damage (StreamEnd), or from a seek to a keyframe.
// The other streams' packets are not read.
#pragma once

#include "ffmpeg_handles.h"
#include "stream_end.h"

#include <cstdint>

namespace tool {

class PacketReader {
  public:
    // Reads stream `stream` of `input`, freshly opened.
    PacketReader(InputContextPtr input, int stream);

    AVFormatContext& input() { return *input_; }
    // The stream's parameters, for its decoder.
    const AVCodecParameters& parameters() const { return *input_->streams[stream_]->codecpar; }
    // The stream's next packet, held until the next read; none at the end
    // of the input, or at damage.
    AVPacket* Next();
    // Reads on to the stream's packet of timestamp `pts`, as it comes
    // after a seek to it; none when it does not come soon.
    AVPacket* Find(int64_t pts);
    // Moves to the keyframe at or before `timestamp`, a keyframe's time for
    // a seek (PacketIndex::SeekTimestampOf); false where the container
    // cannot.
    bool SeekTo(int64_t timestamp);
    // How the stream ended, as Next read it.
    const StreamEnd& end() const { return end_; }
    // How many frames the stream's decoder may hold back (ReorderDelay).
    int64_t reorder_delay() const { return ReorderDelay(*input_, stream_); }

  private:
    InputContextPtr input_;
    int stream_;
    StreamEnd end_;
    PacketPtr packet_{av_packet_alloc()};
};

} // namespace tool
