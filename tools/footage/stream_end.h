// Reading a video stream's packets to their end, and telling a proper end
// from one that damage makes: FFmpeg's readers answer a file cut short
// with a read that fails, a last packet marked corrupt, an error logged
// as they stop (Matroska's "File ended prematurely"), or with no sign at
// all but fewer packets than an MP4's table of samples declares.
#pragma once

#include "ffmpeg_handles.h"

#include <cstdint>
#include <string>

namespace tool {

class StreamEnd {
  public:
    // Reads the input's next packet into `packet`, as av_read_frame does;
    // false at the end of the input, or at damage, whose packet is not
    // given. Call from the start of the input.
    bool Read(AVFormatContext& input, int stream, AVPacket& packet);
    // Once Read has said false: whether the stream ended on damage.
    bool damaged() const { return damaged_; }
    // Why, where FFmpeg gave a reason ("I/O error"); empty where not.
    const std::string& reason() const { return reason_; }
    // Packets of the stream read so far, from the start of the input
    // where no seek came between.
    int64_t packets() const { return packets_; }
    bool counted_from_start() const { return counted_from_start_; }
    // After a seek: the packets are no longer counted from the start, so
    // they cannot be held against the count the container declares.
    void Sought() { counted_from_start_ = false; }

  private:
    bool ShortOfDeclared(const AVFormatContext& input, int stream) const;
    void Damaged(std::string reason);

    int64_t packets_ = 0;
    bool started_ = false;
    int64_t errors_at_last_packet_ = 0; // the readers' errors when the last packet came
    bool counted_from_start_ = true;
    bool ended_ = false;
    bool damaged_ = false;
    std::string reason_;
};

// How many frames the stream's decoder may hold back to give them out in
// order: the frames before damage that it may not give out.
int64_t ReorderDelay(const AVFormatContext& input, int stream);

// "cannot read frame 155 of cut.mp4: the file is damaged or cut short there".
std::string DamagedAt(const std::string& name, int64_t frame, const std::string& reason = "");

} // namespace tool
