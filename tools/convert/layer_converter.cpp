#include "layer_converter.h"

#include "crop_cut.h"
#include "scaler_colors.h"
#include "tool_error.h"
#include "yuv_reading.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>
#include <new>

namespace tool {

namespace {

// Frames are converted to ARGB of 8-bit channels (the host's PF_Pixel byte
// order, so rows copy straight in) or to RGBA of native 16-bit channels.
// Footage of 8 bits per channel or fewer is always converted at 8 bits and,
// for a 16-bit layer, widened exactly to the host's scale, as the application
// does with 8-bit footage; the scaler's own 8-to-16-bit path is not exact.
// Deeper footage is converted at 16 bits and rescaled to 0..32768.
constexpr AVPixelFormat EIGHT_BIT_FORMAT = AV_PIX_FMT_ARGB;
constexpr AVPixelFormat SIXTEEN_BIT_FORMAT = AV_PIX_FMT_RGBA64;
constexpr int EIGHT_BITS = 8;
// Every pixel to full precision, chroma interpolated: what the effect averages
// is the picture itself, not the converter's shortcuts; and the same pixels
// whatever code the processor runs (libswscale's bit-exact mode).
constexpr int SCALER_FLAGS = SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_BITEXACT;
constexpr int SCALER_THREADS = 0; // one slice per core

// 0..65535 to the host's 0..32768, rounded to nearest.
uint16_t ToHost16(uint16_t value)
{
    return static_cast<uint16_t>((value * uint32_t{PF_MAX_CHAN16} + 65535 / 2) / 65535);
}

// Neither RGB nor grey: a picture whose matrix and range the scaler must know.
bool IsYuv(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor != nullptr && descriptor->nb_components >= 3 &&
           (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0;
}

int BitsPerChannel(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    int bits = 0;
    for (int i = 0; descriptor != nullptr && i < descriptor->nb_components; ++i) {
        bits = std::max(bits, descriptor->comp[i].depth);
    }
    return bits;
}

AVPixelFormat ConvertedFormat(AVPixelFormat source, host::Depth depth)
{
    if (depth == host::Depth::Eight || BitsPerChannel(source) <= EIGHT_BITS) {
        return EIGHT_BIT_FORMAT;
    }
    return SIXTEEN_BIT_FORMAT;
}

const uint8_t* RowOf(const AVFrame& frame, int32_t y)
{
    return frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
}

void CopyRows(const AVFrame& argb, host::World& layer)
{
    for (int32_t y = 0; y < layer.height(); ++y) {
        const std::span<uint8_t> row = layer.Row(y);
        std::memcpy(row.data(), RowOf(argb, y), row.size());
    }
}

void WidenRows(const AVFrame& argb, host::World& layer)
{
    for (int32_t y = 0; y < layer.height(); ++y) {
        const uint8_t* source = RowOf(argb, y);
        uint8_t* target = layer.Row(y).data();
        for (int32_t x = 0; x < layer.width(); ++x, source += 4, target += sizeof(PF_Pixel16)) {
            const PF_Pixel16 pixel{host::Widen8To16(source[0]), host::Widen8To16(source[1]),
                                   host::Widen8To16(source[2]), host::Widen8To16(source[3])};
            std::memcpy(target, &pixel, sizeof pixel);
        }
    }
}

void RescaleRows(const AVFrame& rgba, host::World& layer)
{
    for (int32_t y = 0; y < layer.height(); ++y) {
        const auto* source = reinterpret_cast<const uint16_t*>(RowOf(rgba, y));
        uint8_t* target = layer.Row(y).data();
        for (int32_t x = 0; x < layer.width(); ++x, source += 4, target += sizeof(PF_Pixel16)) {
            const PF_Pixel16 pixel{ToHost16(source[3]), ToHost16(source[0]), ToHost16(source[1]),
                                   ToHost16(source[2])};
            std::memcpy(target, &pixel, sizeof pixel);
        }
    }
}

// The part of `from` whose top-left pixel is (x, y), as large as `to`, into `to`.
void CopyPart(const host::World& from, int32_t x, int32_t y, host::World& to)
{
    const size_t offset = static_cast<size_t>(x) * static_cast<size_t>(host::PixelSize(to.depth()));
    for (int32_t row = 0; row < to.height(); ++row) {
        const std::span<uint8_t> target = to.Row(row);
        std::memcpy(target.data(), from.Row(y + row).data() + offset, target.size());
    }
}

} // namespace

LayerConverter::LayerConverter(std::optional<CropRect> crop, const LightSettings& light)
    : crop_(crop), zimg_(light)
{
    if (light.linear) {
        linear_.emplace();
    }
}

void LayerConverter::Write(const DecodedFrame& frame, host::World& layer)
{
    const bool linearized = crop_ ? WriteCropped(frame, *crop_, layer) : WriteWhole(frame, layer);
    if (linear_ && !linearized) {
        linear_->Linearize(layer);
    }
}

bool LayerConverter::WriteWhole(const DecodedFrame& frame, host::World& layer)
{
    if (frame.picture) {
        return Convert(*frame.picture, layer);
    }
    frame.paint(layer);
    return false;
}

bool LayerConverter::WriteCropped(const DecodedFrame& frame, CropRect crop, host::World& layer)
{
    if (!crop.Inside(frame.size)) {
        throw ToolError("frame " + std::to_string(frame.index) + " is " + frame.size.Text() +
                        ": --crop " + crop.Text() + " reaches outside it");
    }
    if (!frame.picture) {
        host::World& whole = Scratch(frame.size, layer.depth());
        frame.paint(whole);
        CopyPart(whole, crop.x, crop.y, layer);
        return false;
    }
    const CropRect grid = CutRect(*frame.picture, crop);
    const FramePtr cut = CutFrame(*frame.picture, grid);
    if (grid == crop) {
        return Convert(*cut, layer);
    }
    host::World& around = Scratch(grid.Size(), layer.depth());
    const bool linearized = Convert(*cut, around);
    CopyPart(around, crop.x - grid.x, crop.y - grid.y, layer);
    return linearized;
}

host::World& LayerConverter::Scratch(FrameSize size, host::Depth depth)
{
    if (!scratch_ || scratch_->width() != size.width || scratch_->height() != size.height ||
        scratch_->depth() != depth) {
        scratch_.emplace(size.width, size.height, depth);
    }
    return *scratch_;
}

bool LayerConverter::Convert(const AVFrame& frame, host::World& layer)
{
    if (ZimgConverter::Takes(frame)) {
        return zimg_.Convert(frame, layer);
    }
    const Setup setup{frame.width,
                      frame.height,
                      frame.format,
                      MatrixOf(frame), // SWS_CS_* share AVColorSpace's numbering
                      IsFullRange(frame) ? 1 : 0,
                      layer.width(),
                      layer.height(),
                      ConvertedFormat(static_cast<AVPixelFormat>(frame.format), layer.depth())};
    if (!(setup == setup_)) {
        MakeScaler(setup);
        MakeTargetFrame(setup);
        setup_ = setup;
    }
    const int err = sws_scale_frame(scaler_.get(), converted_.get(), &frame);
    if (err < 0) {
        throw ToolError("cannot convert a frame to RGB: " + AvErrorText(err));
    }
    if (setup.target_format == SIXTEEN_BIT_FORMAT) {
        RescaleRows(*converted_, layer);
    } else if (layer.depth() == host::Depth::Sixteen) {
        WidenRows(*converted_, layer);
    } else {
        CopyRows(*converted_, layer);
    }
    return false;
}

void LayerConverter::MakeScaler(const Setup& setup)
{
    const auto format = static_cast<AVPixelFormat>(setup.format);
    scaler_.reset(sws_alloc_context());
    if (!scaler_) {
        throw std::bad_alloc();
    }
    SwsContext* scaler = scaler_.get();
    av_opt_set_int(scaler, "srcw", setup.width, 0);
    av_opt_set_int(scaler, "srch", setup.height, 0);
    av_opt_set_int(scaler, "src_format", setup.format, 0);
    av_opt_set_int(scaler, "dstw", setup.target_width, 0);
    av_opt_set_int(scaler, "dsth", setup.target_height, 0);
    av_opt_set_int(scaler, "dst_format", setup.target_format, 0);
    av_opt_set_int(scaler, "sws_flags", SCALER_FLAGS, 0);
    av_opt_set_int(scaler, "threads", SCALER_THREADS, 0);
    if (sws_init_context(scaler, nullptr, nullptr) < 0) {
        const char* name = av_get_pix_fmt_name(format);
        throw ToolError(std::string("cannot convert frames of pixel format ") +
                        (name ? name : "unknown") + " to RGB");
    }
    std::optional<ScalerColors> colors;
    if (!IsYuv(format) || !(colors = ColorsOf(*scaler_))) {
        return;
    }
    // YUV in the frame's own matrix and range (formats that are full range by
    // nature, yuvj*, stay so); RGB out at full range.
    colors->source_matrix = sws_getCoefficients(setup.colorspace);
    colors->source_full_range |= setup.full_range;
    colors->target_full_range = 1;
    SetColors(*scaler_, *colors);
}

void LayerConverter::MakeTargetFrame(const Setup& setup)
{
    if (!converted_) {
        throw std::bad_alloc();
    }
    if (converted_->width == setup.target_width && converted_->height == setup.target_height &&
        converted_->format == setup.target_format) {
        return;
    }
    av_frame_unref(converted_.get());
    converted_->width = setup.target_width;
    converted_->height = setup.target_height;
    converted_->format = setup.target_format;
    if (av_frame_get_buffer(converted_.get(), 0) < 0) {
        throw std::bad_alloc();
    }
}

} // namespace tool
