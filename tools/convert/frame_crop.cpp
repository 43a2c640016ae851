#include "frame_crop.h"

#include "tool_error.h"
#include "yuv_reading.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <new>

namespace tool {

namespace {

// Rows or columns `first` to `end` - 1 of `length`, widened to multiples of
// `step` (or to the edge): the span that holds them on the grid.
std::pair<int32_t, int32_t> Widened(int32_t first, int64_t end, int step, int32_t length)
{
    const int32_t grid_first = first / step * step;
    const int64_t grid_end = std::min<int64_t>((end + step - 1) / step * step, length);
    return {grid_first, static_cast<int32_t>(grid_end - grid_first)};
}

} // namespace

PictureRect OnChromaGrid(const AVFrame& frame, PictureRect rect)
{
    const AVPixFmtDescriptor* descriptor =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (descriptor == nullptr || (descriptor->flags & AV_PIX_FMT_FLAG_BITSTREAM) != 0) {
        return {0, 0, frame.width, frame.height};
    }
    const auto [x, width] =
        Widened(rect.x, rect.Right(), 1 << descriptor->log2_chroma_w, frame.width);
    const auto [y, height] =
        Widened(rect.y, rect.Bottom(), 1 << descriptor->log2_chroma_h, frame.height);
    return {x, y, width, height};
}

FramePtr CutFrame(const AVFrame& frame, PictureRect rect)
{
    FramePtr cut(av_frame_alloc());
    if (!cut || av_frame_ref(cut.get(), &frame) < 0) {
        throw std::bad_alloc();
    }
    cut->crop_left = static_cast<size_t>(rect.x);
    cut->crop_top = static_cast<size_t>(rect.y);
    cut->crop_right = static_cast<size_t>(frame.width - rect.Right());
    cut->crop_bottom = static_cast<size_t>(frame.height - rect.Bottom());
    // Unaligned: exactly the rectangle, even where its planes then start
    // off the alignment that FFmpeg keeps by default.
    const int err = av_frame_apply_cropping(cut.get(), AV_FRAME_CROP_UNALIGNED);
    if (err < 0) {
        throw ToolError("cannot cut a frame to " + rect.Text() + ": " + AvErrorText(err));
    }
    // Untagged video is read by the height of the whole frame, not the cut.
    cut->colorspace = MatrixOf(frame);
    return cut;
}

} // namespace tool
