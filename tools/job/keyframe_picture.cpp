/*
 * Replaces a decoded picture with an area-averaged copy in the same pixel format. Shrink asks
 * MayShrink whether averaging is allowed, takes the target from SmallerSize, and swaps picture and
 * size together. The scaler context is kept from one call to the next.
 */
#include "keyframe_picture.h"

#include "hdr_signal.h"
#include "yuv_reading.h"

#include <algorithm>
#include <new>

namespace tool {

namespace {

// In proportion, the longer side MAX_KEYFRAME_SIDE; the size itself when it
// is no larger.
FrameSize SmallerSize(int32_t width, int32_t height)
{
    const int32_t longer = std::max(width, height);
    if (longer <= MAX_KEYFRAME_SIDE) {
        return {width, height};
    }
    // 1920x1080 becomes 256x144, as 1080 * 256 / 1920 is 144. The floor of 1 is for very thin
    // pictures: at 4000x10 the short side would round down to 0.
    const auto scaled = [longer](int32_t side) {
        return std::max<int32_t>(1,
                                 static_cast<int32_t>(int64_t{side} * MAX_KEYFRAME_SIDE / longer));
    };
    return {scaled(width), scaled(height)};
}

} // namespace

KeyframeShrinker::KeyframeShrinker(bool cropped, const LightSettings& light)
    : cropped_(cropped), light_(light)
{
}

bool KeyframeShrinker::MayShrink(const AVFrame& picture) const
{
    const bool tone_mapped =
        light_.hdr == HdrHandling::ToSdr && HdrTransferOf(picture.color_trc) != HdrTransfer::None;
    return !cropped_ && !light_.linear && !tone_mapped;
}

void KeyframeShrinker::Shrink(DecodedFrame& frame)
{
    if (!frame.picture || !MayShrink(*frame.picture)) {
        return;
    }
    const AVFrame& full = *frame.picture;
    const FrameSize size = SmallerSize(full.width, full.height);
    if (size.width == full.width && size.height == full.height) {
        return;
    }
    const auto format = static_cast<AVPixelFormat>(full.format);
    // The call reuses or frees the context it is given, so ownership is released to it first. Null
    // means no scaler could be made, and the frame keeps its full size.
    scaler_.reset(sws_getCachedContext(scaler_.release(), full.width, full.height, format,
                                       size.width, size.height, format, SWS_AREA, nullptr, nullptr,
                                       nullptr));
    if (!scaler_) {
        return;
    }
    FramePtr small(av_frame_alloc());
    if (!small) {
        throw std::bad_alloc();
    }
    small->format = full.format;
    small->width = size.width;
    small->height = size.height;
    if (av_frame_get_buffer(small.get(), 0) < 0 || av_frame_copy_props(small.get(), &full) < 0) {
        throw std::bad_alloc();
    }
    // Untagged video is read by its height: tagged here as the full
    // picture is read.
    small->colorspace = MatrixOf(full);
    sws_scale(scaler_.get(), full.data, full.linesize, 0, full.height, small->data,
              small->linesize);
    frame.size = size;
    // The assignment frees the old picture, which `full` refers to, so it comes last.
    frame.picture = std::move(small);
}

} // namespace tool
