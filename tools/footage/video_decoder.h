// A decoder of a video stream's packets into pictures, one at a time, its
// failures told with the number of the frame it was decoding. FFmpeg
// decodes with threads of its own.
#pragma once

#include "ffmpeg_handles.h"

#include <cstdint>
#include <string>

namespace tool {

// How the decoder spreads its work over threads, as many as the machine has
// cores: over several frames at once and within each (frames decoded in
// order), within each frame only (a frame here and there, where frame
// threads would decode the frames after it that are not wanted), or not at
// all (a picture decoded alone, which gains nothing from threads, only the
// cost of handing it between them).
enum class DecoderThreads { FramesAndSlices, Slices, None };

class VideoDecoder {
  public:
    // Opens a decoder of the stream that `parameters` describe, the video
    // of `name`; throws ToolError where FFmpeg cannot.
    VideoDecoder(const AVCodec& codec, const AVCodecParameters& parameters, std::string name,
                 DecoderThreads threads);

    // Sends `packet`, the stream's next, and empties it; throws where the
    // decoder refuses it, as damage to frame `frame` as a rule.
    void Send(AVPacket& packet, int64_t frame);
    // Sends the end of the stream: the decoder gives out what it holds.
    void Drain();
    bool draining() const { return draining_; }
    // Ready for any packet, after a seek: what the decoder holds is dropped.
    void Flush();

    enum class Outcome {
        Picture,     // in picture()
        WantsPacket, // or, draining, has nothing more
        End,         // of what was sent, drained
    };
    // Takes out the next picture, frame `frame` where it is one; throws
    // where the decoder fails on it.
    Outcome Receive(int64_t frame);
    // The picture received last, until it is taken.
    const AVFrame& picture() const { return *picture_; }
    FramePtr TakePicture();

  private:
    [[noreturn]] void ThrowFailure(int64_t frame, int err) const;

    CodecContextPtr context_;
    FramePtr picture_{av_frame_alloc()};
    std::string name_;
    bool draining_ = false;
};

} // namespace tool
