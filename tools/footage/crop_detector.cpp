#include "crop_detector.h"

#include "scaler_colors.h"
#include "tool_error.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string_view>

namespace tool {

namespace {

// A pixel is lit when any channel of it, as full-range 8-bit RGB, is above
// this: a sixteenth of the range leaves room for the noise of compressed
// or scanned black, and studio-range black (16) reads as 0 once converted.
constexpr int BLACK_LIMIT = 16;
// A row or column holds picture when at least this share of its pixels
// (rounded up) is lit, so that a few noisy pixels in a bar do not count.
constexpr int32_t LIT_SHARE = 128;
constexpr int RGB_BYTES = 3;
// In YUV footage a pixel is lit only when its luma is also above black by
// more than this, of 255 levels: chroma upsampled from 4:2:0 (or smeared by
// compression) reaches a few rows into the bars beside a bright edge, where
// it converts to a dark colour of no luminance, and a sharp edge would be
// found those rows too far out. The darkest colour that counts as lit
// (a channel above BLACK_LIMIT) has luma above this unless it is a blue
// darker than about a fifth of the range.
constexpr int LUMA_FLOOR = 4;
constexpr int FULL_RANGE = 255;
constexpr int STUDIO_BLACK = 16; // and white, at 8 bits
constexpr int STUDIO_WHITE = 235;
constexpr int BITS_OF_BYTE = 8;

int32_t LitNeeded(int32_t length)
{
    return (length + LIT_SHARE - 1) / LIT_SHARE;
}

bool IsLit(const uint8_t* pixel)
{
    return std::max({pixel[0], pixel[1], pixel[2]}) > BLACK_LIMIT;
}

bool IsYuv(const AVPixFmtDescriptor& descriptor)
{
    return descriptor.nb_components >= 3 && (descriptor.flags & AV_PIX_FMT_FLAG_RGB) == 0;
}

// YUV in the range the frame is tagged with (formats that are full range by
// nature, yuvj*, stay so); black is black in any matrix.
void ReadRangeAsTagged(SwsContext& scaler, const AVFrame& frame)
{
    std::optional<ScalerColors> colors;
    if (frame.color_range != AVCOL_RANGE_JPEG || !(colors = ColorsOf(scaler))) {
        return;
    }
    colors->source_full_range = 1;
    SetColors(scaler, *colors);
}

bool IsFullRange(const AVFrame& frame, const AVPixFmtDescriptor& descriptor)
{
    return frame.color_range == AVCOL_RANGE_JPEG ||
           std::string_view(descriptor.name).starts_with("yuvj");
}

// The luma of row `y` of a YUV frame, into `luma` (as wide as the frame).
void ReadLuma(const AVFrame& frame, const AVPixFmtDescriptor& descriptor, int32_t y,
              std::vector<uint16_t>& luma)
{
    const AVComponentDescriptor& component = descriptor.comp[0];
    const uint8_t* line = frame.data[component.plane] +
                          static_cast<ptrdiff_t>(y) * frame.linesize[component.plane] +
                          component.offset;
    const bool big_endian = (descriptor.flags & AV_PIX_FMT_FLAG_BE) != 0;
    if (component.step == 1 && component.depth <= BITS_OF_BYTE && component.shift == 0) {
        std::copy_n(line, luma.size(), luma.begin());
    } else if (component.step == 2 && !big_endian && std::endian::native == std::endian::little) {
        const auto mask = static_cast<uint16_t>((1U << component.depth) - 1);
        for (size_t x = 0; x < luma.size(); ++x) {
            uint16_t value = 0;
            std::memcpy(&value, line + 2 * x, sizeof value);
            luma[x] = static_cast<uint16_t>((value >> component.shift) & mask);
        }
    } else { // packed and other layouts: FFmpeg's own reader, slower
        const uint8_t* planes[4] = {frame.data[0], frame.data[1], frame.data[2], frame.data[3]};
        av_read_image_line2(luma.data(), planes, frame.linesize, &descriptor, 0, y, 0,
                            static_cast<int>(luma.size()), 0, sizeof(uint16_t));
    }
}

} // namespace

void CropDetector::Look(const AVFrame& frame)
{
    if (frame.width != size_.width || frame.height != size_.height) {
        return;
    }
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (descriptor == nullptr || !rgb_) {
        throw std::bad_alloc();
    }
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height, format,
                                       frame.width, frame.height, AV_PIX_FMT_RGB24, SWS_POINT,
                                       nullptr, nullptr, nullptr));
    if (!scaler_) {
        throw ToolError(std::string("cannot look for black bars in frames of pixel format ") +
                        descriptor->name);
    }
    if (IsYuv(*descriptor)) {
        ReadRangeAsTagged(*scaler_, frame);
    }
    if (rgb_->width != frame.width || rgb_->height != frame.height) {
        av_frame_unref(rgb_.get());
        rgb_->width = frame.width;
        rgb_->height = frame.height;
        rgb_->format = AV_PIX_FMT_RGB24;
        if (av_frame_get_buffer(rgb_.get(), 0) < 0) {
            throw std::bad_alloc();
        }
    }
    const int err = sws_scale_frame(scaler_.get(), rgb_.get(), &frame);
    if (err < 0) {
        throw ToolError("cannot look for black bars: " + AvErrorText(err));
    }
    if ((descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) == 0) {
        grid_ = Coarser(grid_, ChromaGridOf(*descriptor));
    }
    ++frames_;
    MarkLit(*rgb_, IsYuv(*descriptor) ? &frame : nullptr);
}

void CropDetector::MarkLit(const AVFrame& rgb, const AVFrame* yuv)
{
    lit_in_column_.assign(static_cast<size_t>(rgb.width), 0);
    const AVPixFmtDescriptor* descriptor =
        yuv ? av_pix_fmt_desc_get(static_cast<AVPixelFormat>(yuv->format)) : nullptr;
    // Luma above this is lit: LUMA_FLOOR of 255 levels above black, at the
    // frame's depth and range.
    int32_t luma_lit = 0;
    if (descriptor != nullptr) {
        const int below_byte = std::max(descriptor->comp[0].depth - BITS_OF_BYTE, 0);
        const bool full = IsFullRange(*yuv, *descriptor);
        const int32_t black = full ? 0 : STUDIO_BLACK << below_byte;
        const int32_t white =
            full ? (1 << descriptor->comp[0].depth) - 1 : STUDIO_WHITE << below_byte;
        luma_lit = black + (white - black) * LUMA_FLOOR / FULL_RANGE;
        luma_.resize(static_cast<size_t>(rgb.width));
    }
    std::optional<int32_t> first_row;
    int32_t last_row = 0;
    const int32_t row_needs = LitNeeded(rgb.width);
    for (int32_t y = 0; y < rgb.height; ++y) {
        const uint8_t* pixel = rgb.data[0] + static_cast<ptrdiff_t>(y) * rgb.linesize[0];
        if (descriptor != nullptr) {
            ReadLuma(*yuv, *descriptor, y, luma_);
        }
        int32_t lit = 0;
        for (int32_t x = 0; x < rgb.width; ++x, pixel += RGB_BYTES) {
            const bool on =
                IsLit(pixel) && (descriptor == nullptr || luma_[static_cast<size_t>(x)] > luma_lit);
            lit += on;
            lit_in_column_[static_cast<size_t>(x)] += on;
        }
        if (lit >= row_needs) {
            first_row = first_row.value_or(y);
            last_row = y;
        }
    }
    const int32_t column_needs = LitNeeded(rgb.height);
    const auto holds_picture = [column_needs](int32_t lit) { return lit >= column_needs; };
    const auto first_column = std::ranges::find_if(lit_in_column_, holds_picture);
    if (!first_row || first_column == lit_in_column_.end()) {
        return; // black all over
    }
    const auto last_column =
        std::ranges::find_if(lit_in_column_.rbegin(), lit_in_column_.rend(), holds_picture);
    Widen(static_cast<int32_t>(first_column - lit_in_column_.begin()),
          static_cast<int32_t>(lit_in_column_.rend() - last_column), *first_row, last_row + 1);
}

void CropDetector::Widen(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    if (!any_lit_) {
        any_lit_ = true;
        left_ = left;
        right_ = right;
        top_ = top;
        bottom_ = bottom;
        return;
    }
    left_ = std::min(left_, left);
    right_ = std::max(right_, right);
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom);
}

void CropDetector::Merge(const CropDetector& other)
{
    frames_ += other.frames_;
    grid_ = Coarser(grid_, other.grid_);
    if (other.any_lit_) {
        Widen(other.left_, other.right_, other.top_, other.bottom_);
    }
}

std::optional<CropRect> CropDetector::Lit() const
{
    if (!any_lit_) {
        return std::nullopt;
    }
    return OnChromaGrid({left_, top_, right_ - left_, bottom_ - top_}, grid_, size_,
                        GridRounding::Inward);
}

} // namespace tool
