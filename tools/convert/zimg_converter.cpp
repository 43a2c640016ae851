/*
 * Turns a planar YUV frame into RGB rows and packs each into the layer as it is finished. Convert
 * sums up the frame and the layer in a Setup, calls Build when that differs from the last one, and
 * runs the graph, which hands its rows back through PackRow. The ring of rows, its mask, the setup
 * and the layer pointer are members that Convert, Build and PackRow share, so one converter works
 * on one frame at a time. Convert relies on Takes having accepted the frame, since it looks up the
 * pixel format without testing the result.
 */
#include "zimg_converter.h"

#include "layer_packing.h"
#include "tool_error.h"
#include "yuv_reading.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <new>

namespace tool {

namespace {

constexpr int PLANES = 3;
constexpr int EIGHT_BITS = 8;
constexpr int SIXTEEN_BITS = 16;
constexpr unsigned MAX_SUBSAMPLING = 2; // zimg's limit, log2: 4:1:0 and 4:1:1 still fit

// Flags of pixel formats that are not plain planar YUV.
constexpr uint64_t NOT_PLAIN_YUV = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL |
                                   AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL |
                                   AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_FLOAT |
                                   AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_BAYER;

// The matrices that libswscale knows too (it reads any other as BT.601),
// as zimg names them; AVColorSpace and zimg share the numbering of H.273.
bool IsSharedMatrix(int colorspace)
{
    switch (colorspace) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
        return true;
    default:
        return false;
    }
}

bool IsAligned(const void* pointer, ptrdiff_t stride)
{
    // The sign is tested as well as the remainder: a stride of -64, as frames stored bottom-up
    // have, turns into a size_t that still divides by 64.
    return reinterpret_cast<uintptr_t>(pointer) % ZIMG_ALIGNMENT == 0 && stride > 0 &&
           static_cast<size_t>(stride) % ZIMG_ALIGNMENT == 0;
}

// Every component in a plane of its own, one whole sample per pixel step.
bool IsPlainPlanar(const AVPixFmtDescriptor& descriptor)
{
    // Exactly three components are required, which leaves out grey formats as well as those with
    // alpha.
    if ((descriptor.flags & NOT_PLAIN_YUV) != 0 ||
        (descriptor.flags & AV_PIX_FMT_FLAG_PLANAR) == 0 || descriptor.nb_components != PLANES ||
        descriptor.log2_chroma_w > MAX_SUBSAMPLING || descriptor.log2_chroma_h > MAX_SUBSAMPLING) {
        return false;
    }
    const int depth = descriptor.comp[0].depth;
    if (depth < EIGHT_BITS || depth > SIXTEEN_BITS) {
        return false;
    }
    for (int i = 0; i < PLANES; ++i) {
        const AVComponentDescriptor& component = descriptor.comp[i];
        // NV12 fails here because its third component lies in plane 1, and P010 because its
        // samples are shifted up by 6 bits. yuv420p10 passes with depth 10, shift 0 and a step of
        // 2 bytes.
        if (component.plane != i || component.shift != 0 || component.offset != 0 ||
            component.depth != depth || component.step != (depth > EIGHT_BITS ? 2 : 1)) {
            return false;
        }
    }
    return true;
}

// The frame's chroma siting; untagged, centred between the luma samples, as
// libswscale reads it.
zimg_chroma_location_e ChromaLocationOf(const AVFrame& frame)
{
    switch (frame.chroma_location) {
    case AVCHROMA_LOC_LEFT:
        return ZIMG_CHROMA_LEFT;
    case AVCHROMA_LOC_TOPLEFT:
        return ZIMG_CHROMA_TOP_LEFT;
    case AVCHROMA_LOC_TOP:
        return ZIMG_CHROMA_TOP;
    case AVCHROMA_LOC_BOTTOMLEFT:
        return ZIMG_CHROMA_BOTTOM_LEFT;
    case AVCHROMA_LOC_BOTTOM:
        return ZIMG_CHROMA_BOTTOM;
    default:
        return ZIMG_CHROMA_CENTER;
    }
}

// The primaries of HDR footage: as tagged, or BT.2020's, which HDR video
// is mastered in, when untagged.
int PrimariesOf(const AVFrame& frame)
{
    // The two reserved values name no primaries, so they count as untagged too.
    return frame.color_primaries == AVCOL_PRI_UNSPECIFIED ||
                   frame.color_primaries == AVCOL_PRI_RESERVED0 ||
                   frame.color_primaries == AVCOL_PRI_RESERVED
               ? AVCOL_PRI_BT2020
               : frame.color_primaries;
}

// HDR footage to be tone-mapped goes to HdrToSdr as RGB in its primaries,
// still in its transfer's signal, as floats.
void ToHdrRows(HdrTransfer hdr, int primaries, zimg_image_format& source, zimg_image_format& target)
{
    // Source and target get the same primaries and transfer, both set here because the target was
    // copied from the source before this call. Any transfer but Hlg is taken as ST 2084, so the
    // caller must rule out None first.
    source.color_primaries = static_cast<zimg_color_primaries_e>(primaries);
    target.color_primaries = source.color_primaries;
    source.transfer_characteristics =
        hdr == HdrTransfer::Hlg ? ZIMG_TRANSFER_ARIB_B67 : ZIMG_TRANSFER_ST2084;
    target.transfer_characteristics = source.transfer_characteristics;
    SetHdrSignalRows(target);
}

// With --linear, SDR footage goes to the packing as RGB floats, still in
// its signal, which the packing decodes with the sRGB curve, as the
// application's linearized working space does, into a 16-bit layer.
void Linearized(zimg_image_format& target)
{
    // Only the sample type changes. The transfer stays equal on both sides, so zimg does not
    // decode the signal and the curve is applied once, in the packing.
    target.pixel_type = ZIMG_PIXEL_FLOAT;
    target.depth = 32;
}

} // namespace

bool ZimgConverter::Takes(const AVFrame& frame)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // The size must be a whole number of chroma samples. At 4:2:0 both shifts are 1, so 1920x1080
    // passes and 1920x1081 is refused, as 1081 % 2 is 1.
    if (descriptor == nullptr || !IsPlainPlanar(*descriptor) || frame.width <= 0 ||
        frame.height <= 0 || frame.width % (1 << descriptor->log2_chroma_w) != 0 ||
        frame.height % (1 << descriptor->log2_chroma_h) != 0) {
        return false;
    }
    return IsSharedMatrix(MatrixOf(frame));
}

const AVFrame& ZimgConverter::Aligned(const AVFrame& frame)
{
    // One misaligned plane is enough to have the whole frame copied.
    bool aligned = true;
    for (int i = 0; i < PLANES; ++i) {
        aligned = aligned && IsAligned(frame.data[i], frame.linesize[i]);
    }
    if (aligned) {
        return frame;
    }
    // The copy's buffer is kept from frame to frame and made anew only when the size or the format
    // changes.
    if (!aligned_ || aligned_->width != frame.width || aligned_->height != frame.height ||
        aligned_->format != frame.format) {
        aligned_.reset(av_frame_alloc());
        if (!aligned_) {
            throw std::bad_alloc();
        }
        // av_frame_get_buffer works out the planes from these three fields, so they are set before
        // it is called.
        aligned_->width = frame.width;
        aligned_->height = frame.height;
        aligned_->format = frame.format;
        if (av_frame_get_buffer(aligned_.get(), static_cast<int>(ZIMG_ALIGNMENT)) < 0) {
            throw std::bad_alloc();
        }
    }
    // This copies the pixels but not the colour tags. Convert reads those from the original frame,
    // so the copy can do without them.
    if (av_frame_copy(aligned_.get(), &frame) < 0) {
        throw ToolError("cannot convert a frame to RGB: its planes cannot be copied");
    }
    return *aligned_;
}

bool ZimgConverter::Convert(const AVFrame& frame, host::World& layer)
{
    // Unless HDR is to become SDR, its transfer is ignored here and the footage takes the same
    // path as SDR.
    const HdrTransfer hdr =
        light_.hdr == HdrHandling::ToSdr ? HdrTransferOf(frame.color_trc) : HdrTransfer::None;
    // Float rows are worth their cost only when both ends hold more than 8 bits: a 10-bit frame is
    // wide for a 16-bit layer, but an 8-bit frame is not. Linear is set only without tone mapping,
    // so the two never meet in one setup.
    const Setup setup{
        frame.width,
        frame.height,
        frame.format,
        MatrixOf(frame),
        IsFullRange(frame) ? 1 : 0,
        ChromaLocationOf(frame),
        layer.depth() == host::Depth::Sixteen &&
            av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format))->comp[0].depth >
                EIGHT_BITS,
        hdr,
        hdr == HdrTransfer::None ? AVCOL_PRI_UNSPECIFIED : PrimariesOf(frame),
        light_.linear && hdr == HdrTransfer::None,
        layer.depth()};
    // PackRow picks its packing from setup_, so the new setup has to be stored before the graph
    // runs.
    if (!graph_ || !(setup == setup_)) {
        Build(setup);
        setup_ = setup;
    }
    const AVFrame& planes = Aligned(frame);
    zimg_image_buffer_const source{};
    source.version = ZIMG_API_VERSION;
    zimg_image_buffer target{};
    target.version = ZIMG_API_VERSION;
    for (int i = 0; i < PLANES; ++i) {
        // The source planes are whole, so their mask lets every row number through. The target
        // planes are rings, in which row_mask_ wraps the row number.
        source.plane[i] = {planes.data[i], planes.linesize[i], ZIMG_BUFFER_MAX};
        target.plane[i] = {rows_.get() + i * plane_bytes_, plane_stride_, row_mask_};
    }
    // The callback is given only `this`, so the layer reaches PackRow through this member, which
    // is set just for the length of the run.
    layer_ = &layer;
    const zimg_error_code_e err = zimg_filter_graph_process(
        graph_.get(), &source, &target, scratch_.get(), nullptr, nullptr, PackRow, this);
    layer_ = nullptr;
    // This comes before the error test so that it also happens when the graph has failed.
    FinishPacking();
    if (err != ZIMG_ERROR_SUCCESS) {
        throw ToolError("cannot convert a frame to RGB: " + ZimgFailure());
    }
    // False for tone-mapped HDR even with --linear, which tells the caller that the decoding is
    // still to be done.
    return setup.linear;
}

void ZimgConverter::Build(const Setup& setup)
{
    const auto format = static_cast<AVPixelFormat>(setup.format);
    const AVPixFmtDescriptor& descriptor = *av_pix_fmt_desc_get(format);
    const int depth = descriptor.comp[0].depth;

    zimg_image_format source;
    zimg_image_format_default(&source, ZIMG_API_VERSION);
    source.width = static_cast<unsigned>(setup.width);
    source.height = static_cast<unsigned>(setup.height);
    source.pixel_type = depth > EIGHT_BITS ? ZIMG_PIXEL_WORD : ZIMG_PIXEL_BYTE;
    source.subsample_w = descriptor.log2_chroma_w;
    source.subsample_h = descriptor.log2_chroma_h;
    source.color_family = ZIMG_COLOR_YUV;
    // The plain cast holds because Takes lets through only matrices that both libraries number
    // alike.
    source.matrix_coefficients = static_cast<zimg_matrix_coefficients_e>(setup.matrix);
    source.depth = static_cast<unsigned>(depth);
    source.pixel_range = setup.full_range != 0 ? ZIMG_RANGE_FULL : ZIMG_RANGE_LIMITED;
    source.chroma_location = static_cast<zimg_chroma_location_e>(setup.chroma_location);

    // Starting from a copy keeps size, primaries and transfer equal on both sides. Only the fields
    // set below differ, so SDR footage goes through no change of gamut or transfer.
    zimg_image_format target = source;
    target.pixel_type = setup.wide ? ZIMG_PIXEL_FLOAT : ZIMG_PIXEL_BYTE;
    target.subsample_w = 0;
    target.subsample_h = 0;
    target.color_family = ZIMG_COLOR_RGB;
    target.matrix_coefficients = ZIMG_MATRIX_RGB;
    target.depth = setup.wide ? 32 : EIGHT_BITS;
    target.pixel_range = ZIMG_RANGE_FULL;

    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    params.resample_filter_uv = ZIMG_RESIZE_BILINEAR;
    params.dither_type = ZIMG_DITHER_NONE;
    params.cpu_type = ZimgCpuFor(level_);
    // PackRow tone-maps whenever this is set, so one left from earlier HDR footage would be
    // applied to SDR rows.
    to_sdr_.reset();
    if (setup.hdr != HdrTransfer::None) {
        ToHdrRows(setup.hdr, setup.primaries, source, target);
    } else if (setup.linear) {
        Linearized(target);
    }

    graph_.reset(zimg_filter_graph_build(&source, &target, &params));
    if (!graph_) {
        throw ToolError("cannot convert frames of pixel format " +
                        std::string(av_get_pix_fmt_name(format)) + " to RGB: " + ZimgFailure());
    }
    unsigned rows = 0;
    if (zimg_filter_graph_get_output_buffering(graph_.get(), &rows) != ZIMG_ERROR_SUCCESS) {
        throw ToolError("cannot convert frames to RGB: " + ZimgFailure());
    }
    // The mask is one less than a power of two that covers the rows asked for: 5 rows give mask 7,
    // a ring of 8.
    row_mask_ = zimg_select_buffer_mask(rows);
    // The sample size is read from the target only now, because the HDR and linear steps above may
    // have changed its type.
    const size_t sample_bytes = target.pixel_type == ZIMG_PIXEL_FLOAT  ? sizeof(float)
                                : target.pixel_type == ZIMG_PIXEL_WORD ? sizeof(uint16_t)
                                                                       : 1;
    plane_stride_ =
        static_cast<ptrdiff_t>(AlignedStride(static_cast<size_t>(setup.width) * sample_bytes));
    // ZIMG_BUFFER_MAX means the graph wants the whole picture kept. Adding 1 to it would ask for
    // 2^32 rows, so the height is used instead.
    const size_t ring_rows =
        row_mask_ == ZIMG_BUFFER_MAX ? static_cast<size_t>(setup.height) : size_t{row_mask_} + 1;
    plane_bytes_ = static_cast<size_t>(plane_stride_) * ring_rows;
    scratch_ = ScratchFor(*graph_);
    // The three rings lie one after another. As plane_bytes_ is a multiple of the aligned stride,
    // each of them starts aligned.
    rows_ = AllocateAligned(plane_bytes_ * PLANES);
    if (setup.hdr != HdrTransfer::None) {
        to_sdr_.emplace(static_cast<unsigned>(setup.width), setup.depth, setup.hdr,
                        target.color_primaries, level_);
    }
}

int ZimgConverter::PackRow(void* self, unsigned row, unsigned left, unsigned right)
{
    auto& converter = *static_cast<ZimgConverter*>(self);
    // With mask 7, row 13 is found in ring row 5. The layer below is addressed by the full row
    // number.
    const size_t ring_row = row & converter.row_mask_;
    PlaneRows planes{};
    for (int i = 0; i < PLANES; ++i) {
        planes[i] = converter.rows_.get() + i * converter.plane_bytes_ +
                    ring_row * static_cast<size_t>(converter.plane_stride_);
    }
    host::World& layer = *converter.layer_;
    // The target already points at column `left`, while the plane pointers stay at column 0 and
    // `left` is passed along with them.
    uint8_t* target = layer.Row(static_cast<int32_t>(row)).data() +
                      static_cast<size_t>(left) * host::PixelSize(layer.depth());
    // The order matters. Tone mapping was set up for the layer's depth and so comes before the
    // depth test, and linear comes before wide because a 10-bit frame with --linear sets both.
    // What remains is 8-bit RGB for a 16-bit layer.
    if (converter.to_sdr_) {
        converter.to_sdr_->ToneMap(planes, left, right, target);
    } else if (layer.depth() == host::Depth::Eight) {
        converter.packing_.eight(planes, left, right, target);
    } else if (converter.setup_.linear) {
        converter.packing_.linearized(converter.srgb_, planes, left, right, target);
    } else if (converter.setup_.wide) {
        converter.packing_.floats(planes, left, right, target);
    } else {
        converter.packing_.widened(planes, left, right, target);
    }
    // Zero tells zimg to carry on; any other value would stop the graph.
    return 0;
}

} // namespace tool
