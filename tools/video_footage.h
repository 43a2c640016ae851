// Footage that FFmpeg's libraries read: a video file, or an image sequence
// named by a pattern such as shot_%04d.png. Frames come in decoding order,
// numbered from the first; FFmpeg decodes with threads of its own.
#pragma once

#include "ffmpeg_handles.h"
#include "footage.h"
#include "layer_converter.h"

#include <optional>
#include <string>

namespace tool {

class VideoFootage final : public Footage {
  public:
    // Opens the footage; throws ToolError naming the path and the reason.
    // `rate` overrides the footage's own (image sequences have none: 24).
    VideoFootage(const std::string& path, std::optional<FrameRate> rate);

    const FootageInfo& info() const override { return info_; }
    bool Advance() override;
    FrameSize CurrentSize() const override { return {frame_->width, frame_->height}; }
    void WriteCurrent(host::World& layer) override;

  private:
    void OpenDecoder();
    void Describe(std::optional<FrameRate> rate);
    // Feeds the decoder one more packet of the stream; false at the end of the input.
    bool SendPacket();

    InputContextPtr input_;
    CodecContextPtr decoder_;
    PacketPtr packet_{av_packet_alloc()};
    FramePtr frame_{av_frame_alloc()};
    int stream_ = -1;
    bool draining_ = false;
    int64_t decoded_ = 0;
    LayerConverter converter_;
    FootageInfo info_;
};

} // namespace tool
