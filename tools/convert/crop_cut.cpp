#include "crop_cut.h"

#include "crop_grid.h"
#include "tool_error.h"
#include "yuv_reading.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <new>

namespace tool {

CropRect CutRect(const AVFrame& frame, CropRect crop)
{
    const AVPixFmtDescriptor* descriptor =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (descriptor == nullptr || (descriptor->flags & AV_PIX_FMT_FLAG_BITSTREAM) != 0) {
        return {0, 0, frame.width, frame.height};
    }
    return OnChromaGrid(crop, ChromaGridOf(*descriptor), {frame.width, frame.height},
                        GridRounding::Outward);
}

FramePtr CutFrame(const AVFrame& frame, CropRect rect)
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
