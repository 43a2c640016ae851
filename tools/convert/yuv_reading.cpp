/*
 * Picks the YUV matrix and range for a frame from its tags, falling back on its height or pixel
 * format.
 */
#include "yuv_reading.h"

namespace tool {

namespace {

constexpr int HD_HEIGHT = 720; // untagged video this tall or taller is taken as BT.709

bool IsJpegFormat(AVPixelFormat format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P ||
           format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ440P ||
           format == AV_PIX_FMT_YUVJ411P;
}

} // namespace

AVColorSpace MatrixOf(const AVFrame& frame)
{
    if (frame.colorspace != AVCOL_SPC_UNSPECIFIED && frame.colorspace != AVCOL_SPC_RESERVED) {
        return frame.colorspace;
    }
    // Height alone decides: 720 gives BT.709, 719 gives BT.601's matrix.
    return frame.height >= HD_HEIGHT ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
}

bool IsFullRange(const AVFrame& frame)
{
    // A YUVJ format implies full range by itself, so it counts even where color_range is
    // unspecified or says limited.
    return frame.color_range == AVCOL_RANGE_JPEG ||
           IsJpegFormat(static_cast<AVPixelFormat>(frame.format));
}

} // namespace tool
