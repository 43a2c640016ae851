// A video file or image sequence that FFmpeg reads, opened once to choose
// its video stream and describe it: what every reader of it shares, each
// reading it through an input of its own (VideoReader).
#pragma once

#include "ffmpeg_handles.h"
#include "footage.h"
#include "video_input.h"

#include <optional>
#include <string>

namespace tool {

class VideoFile {
  public:
    // Chooses the video stream of `input`, the footage at `path` as
    // OpenVideoInput opened it, and describes it. Throws ToolError where it
    // has no video, FFmpeg has no decoder for it, or its picture has no
    // size or more pixels than a layer holds. `rate` overrides the
    // footage's own (image sequences have none: 24).
    VideoFile(const std::string& path, AVFormatContext& input, std::optional<FrameRate> rate);

    const FootageInfo& info() const { return info_; }
    const std::string& path() const { return info_.name; }
    int stream() const { return stream_; }
    const AVCodec& codec() const { return *codec_; }
    // Whether the frames carry times of their own, at which they are shown
    // (not an image sequence, nor a raw stream), and what they count in.
    bool timed() const { return timed_; }
    AVRational time_base() const { return time_base_; }
    // Opens the footage again, as it was opened first, for a reader of
    // its own.
    InputContextPtr Open() const { return OpenVideoInput(path()); }

  private:
    int stream_ = -1;
    const AVCodec* codec_ = nullptr;
    bool timed_ = false;
    AVRational time_base_{};
    FootageInfo info_;
};

// The footage opened and described, with the input it was described from,
// at its start, for its first reader to take.
struct OpenedVideo {
    VideoFile file;
    InputContextPtr input;
};

// Opens the footage at `path` (VideoFile); throws ToolError naming the path
// and the reason.
OpenedVideo OpenVideoFile(const std::string& path, std::optional<FrameRate> rate);

} // namespace tool
