// Converts planar YUV frames to the host's layer image with zimg: chroma
// interpolated bilinearly, values rounded to nearest (no dithering), in
// single-precision floating point throughout. It does what libswscale's
// accurate mode does, at a fraction of the cost and closer to the exact
// values. HDR footage to be tone-mapped is converted for HdrToSdr, which
// makes SDR pixels of it: PQ to linear light in BT.709's primaries, HLG to
// RGB still in its signal; with --linear, SDR footage is decoded with the
// sRGB curve on the way, as it is packed into the layer.
#pragma once

#include "cpu_level.h"
#include "ffmpeg_handles.h"
#include "hdr_signal.h"
#include "hdr_to_sdr.h"
#include "layer_packing.h"
#include "light_settings.h"
#include "srgb_decoding.h"
#include "world.h"
#include "zimg_support.h"

#include <cstdint>
#include <optional>

namespace tool {

class ZimgConverter {
  public:
    // Frames converted at `level` (zimg's code and the tool's passes),
    // which the processor must have.
    explicit ZimgConverter(const LightSettings& light = {}, CpuLevel level = ChosenCpuLevel())
        : light_(light), level_(level), packing_(LayerPackingAt(level)), srgb_(SrgbDecodingCurve())
    {
    }

    // Whether zimg takes `frame`: planar YUV of native-endian integers, no
    // alpha, in a matrix that zimg and libswscale read alike.
    static bool Takes(const AVFrame& frame);

    // Converts `frame` (one that Takes) into `layer`, of the frame's size.
    // True when it is written in linear light, as --linear asks: SDR
    // footage is decoded with the sRGB curve here; HDR footage tone-mapped
    // to SDR is left for the caller to decode.
    bool Convert(const AVFrame& frame, host::World& layer);

  private:
    // What a graph is made for; a frame that differs needs a new one.
    struct Setup {
        int width = 0;
        int height = 0;
        int format = AV_PIX_FMT_NONE;
        int matrix = 0;
        int full_range = 0;
        int chroma_location = 0;
        bool wide = false; // converted to float for 16-bit layers, else to 8 bits
        // HDR footage being tone-mapped: its transfer and primaries.
        HdrTransfer hdr = HdrTransfer::None;
        int primaries = AVCOL_PRI_UNSPECIFIED;
        bool linear = false; // decoded with the sRGB curve, into a 16-bit layer
        host::Depth depth = host::Depth::Eight;
        bool operator==(const Setup&) const = default;
    };

    // The frame itself when its planes are aligned as zimg needs them, or
    // else a copy that is.
    const AVFrame& Aligned(const AVFrame& frame);
    void Build(const Setup& setup);
    // zimg's output callback: packs the converted rows [row] of R, G and B
    // planes, columns left to right, into the layer.
    static int PackRow(void* self, unsigned row, unsigned left, unsigned right);

    const LightSettings light_;
    const CpuLevel level_;
    const LayerPacking& packing_;
    const PowerCurve srgb_; // --linear's decoding, SrgbDecodingCurve()
    Setup setup_;
    ZimgGraphPtr graph_;
    AlignedBuffer scratch_;        // zimg's working memory
    AlignedBuffer rows_;           // a few converted rows of each plane, in a ring
    ptrdiff_t plane_stride_ = 0;   // bytes from one row to the next in rows_
    size_t plane_bytes_ = 0;       // bytes of one plane's ring in rows_
    unsigned row_mask_ = 0;        // ring index of row i: i & row_mask_
    host::World* layer_ = nullptr; // the layer being written, during Convert
    FramePtr aligned_;             // the last frame that had to be copied
    // For HDR footage being tone-mapped.
    std::optional<HdrToSdr> to_sdr_;
};

} // namespace tool
