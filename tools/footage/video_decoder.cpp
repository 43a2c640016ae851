#include "video_decoder.h"

#include "tool_error.h"

#include <cstring>
#include <new>

namespace tool {

namespace {

// Every picture starts in a cleared buffer. A decoder writes every pixel of
// a sound frame, but one that meets damage it does not report (an FFV1
// slice of overwritten bytes) can leave pixels as the buffer held them, and
// a buffer from FFmpeg's pool holds whichever picture was released into it
// last: with the render's threads releasing pictures as they finish, the
// same footage would average differently from run to run.
int ClearedBuffer(AVCodecContext* context, AVFrame* frame, int flags)
{
    const int err = avcodec_default_get_buffer2(context, frame, flags);
    if (err < 0) {
        return err;
    }
    for (AVBufferRef* buffer : frame->buf) {
        if (buffer != nullptr) {
            std::memset(buffer->data, 0, buffer->size);
        }
    }
    return 0;
}

} // namespace

VideoDecoder::VideoDecoder(const AVCodec& codec, const AVCodecParameters& parameters,
                           std::string name, DecoderThreads threads)
    : context_(avcodec_alloc_context3(&codec)), name_(std::move(name))
{
    if (!context_ || !picture_) {
        throw std::bad_alloc();
    }
    int err = avcodec_parameters_to_context(context_.get(), &parameters);
    if (err >= 0) {
        context_->thread_count = threads == DecoderThreads::None ? 1 : 0; // 0: one a core
        context_->thread_type = threads == DecoderThreads::FramesAndSlices
                                    ? FF_THREAD_FRAME | FF_THREAD_SLICE
                                    : FF_THREAD_SLICE;
        context_->get_buffer2 = ClearedBuffer;
        // What a damaged picture lacks stays as the cleared buffer holds
        // it. FFmpeg would fill it in from the pictures around it, but
        // with frame threads it reads them while other threads are still
        // decoding them: the same damage would average differently from
        // run to run, and with the number of cores.
        context_->error_concealment = 0;
#if FF_API_THREAD_SAFE_CALLBACKS
        // FFmpeg before 6 would hand each of its threads' calls of a
        // callback of ours to the thread that sends the packets, which can
        // wait for those threads in turn; ClearedBuffer may be called from
        // any thread.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        context_->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
        err = avcodec_open2(context_.get(), &codec, nullptr);
    }
    if (err < 0) {
        throw ToolError("cannot decode " + name_ + ": " + AvErrorText(err));
    }
}

void VideoDecoder::Send(AVPacket& packet, int64_t frame)
{
    const int err = avcodec_send_packet(context_.get(), &packet);
    av_packet_unref(&packet);
    if (err < 0) {
        ThrowFailure(frame, err);
    }
}

void VideoDecoder::Drain()
{
    avcodec_send_packet(context_.get(), nullptr);
    draining_ = true;
}

void VideoDecoder::Flush()
{
    avcodec_flush_buffers(context_.get());
    draining_ = false;
}

VideoDecoder::Outcome VideoDecoder::Receive(int64_t frame)
{
    const int err = avcodec_receive_frame(context_.get(), picture_.get());
    if (err == 0) {
        return Outcome::Picture;
    }
    if (err == AVERROR_EOF) {
        return Outcome::End;
    }
    if (err != AVERROR(EAGAIN)) {
        ThrowFailure(frame, err);
    }
    return Outcome::WantsPacket;
}

FramePtr VideoDecoder::TakePicture()
{
    FramePtr picture(av_frame_alloc());
    if (!picture) {
        throw std::bad_alloc();
    }
    av_frame_move_ref(picture.get(), picture_.get());
    return picture;
}

// A frame the decoder refuses: damage, as a rule, with the frame's number.
void VideoDecoder::ThrowFailure(int64_t frame, int err) const
{
    const std::string text = "cannot decode frame " + std::to_string(frame) + " of " + name_ + ": ";
    if (err == AVERROR_INVALIDDATA || err == AVERROR(EINVAL)) {
        throw FootageDamage(
            text + "the file is damaged or cut short there (" + AvErrorText(err) + ")", frame);
    }
    throw ToolError(text + AvErrorText(err));
}

} // namespace tool
