// Converts decoded frames, whatever their pixel format, size and colour
// space, into the host's layer image at the layer's size and depth: planar
// YUV through zimg, everything else through libswscale at full precision;
// HDR footage tone-mapped to SDR and the picture linearized as `LightSettings`
// ask.
#pragma once

#include "crop_rect.h"
#include "ffmpeg_handles.h"
#include "footage.h"
#include "light_settings.h"
#include "linear_light.h"
#include "world.h"
#include "zimg_converter.h"

#include <optional>

namespace tool {

class LayerConverter {
  public:
    // `crop`: the rectangle of every frame that is written; none: all of it.
    // `light`: how HDR and linear light are handled.
    explicit LayerConverter(std::optional<CropRect> crop = std::nullopt,
                            const LightSettings& light = {});

    // The size of the layer that a frame of `frame` pixels is written into.
    FrameSize LayerSize(FrameSize frame) const { return crop_ ? crop_->Size() : frame; }
    // Writes a frame taken out of the footage into `layer`, of LayerSize:
    // a decoded picture converted, or a frame made in code painted, in
    // linear light with --linear. Frames come in the order they were taken.
    void Write(const DecodedFrame& frame, host::World& layer);
    // True when the layer is written in linear light already.
    bool Convert(const AVFrame& frame, host::World& layer);

  private:
    // Write, for a crop: the picture's planes cut to it, where it lies on
    // the chroma grid; otherwise the part of the frame on the grid around
    // it (or the painted frame) written whole, and the crop copied out.
    // Both true when the layer is written in linear light already.
    bool WriteCropped(const DecodedFrame& frame, CropRect crop, host::World& layer);
    bool WriteWhole(const DecodedFrame& frame, host::World& layer);
    // A layer of `size` and `depth` to write a frame into before the crop
    // is copied out of it.
    host::World& Scratch(FrameSize size, host::Depth depth);

    // What a scaler is made for; a frame that differs needs a new one.
    struct Setup {
        int width = 0;
        int height = 0;
        int format = AV_PIX_FMT_NONE;
        int colorspace = -1;
        int full_range = -1;
        int target_width = 0;
        int target_height = 0;
        int target_format = AV_PIX_FMT_NONE;
        bool operator==(const Setup&) const = default;
    };

    void MakeScaler(const Setup& setup);
    void MakeTargetFrame(const Setup& setup);

    std::optional<CropRect> crop_;
    std::optional<host::World> scratch_;
    Setup setup_;
    ScalerPtr scaler_;
    FramePtr converted_{av_frame_alloc()}; // the frame as ARGB or RGBA64, before the copy
    ZimgConverter zimg_;                   // planar YUV, which is most video
    std::optional<LinearLight> linear_;    // with --linear: the sRGB curve's tables
};

} // namespace tool
