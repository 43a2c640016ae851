// A keyframe as --keyframes lends it: its picture made smaller, averaged in
// areas, so that its conversion and the effect's pass over it cost a
// fraction of what the full picture costs, while its average colour, which
// is what the effect takes of it, stays within a level of the picture's.
#pragma once

#include "ffmpeg_handles.h"
#include "footage.h"
#include "light_settings.h"

namespace tool {

// The most pixels a keyframe is lent at, either way.
inline constexpr int32_t MAX_KEYFRAME_SIDE = 256;

class KeyframeShrinker {
  public:
    // `cropped`: the frames are cut to a rectangle of the full picture
    // after this, so they keep their size. `light`: how they are converted;
    // averaging code values in areas keeps the mean only where the effect
    // averages code values too, so footage lent in linear light or
    // tone-mapped from HDR keeps its size as well.
    KeyframeShrinker(bool cropped, const LightSettings& light);

    // Makes the frame's picture at most MAX_KEYFRAME_SIDE pixels either
    // way, in proportion, read with the colour matrix that the full picture
    // is read with; leaves the frame as it is where it is smaller, made in
    // code, in a format that libswscale cannot scale, or in the cases above.
    void Shrink(DecodedFrame& frame);

  private:
    bool MayShrink(const AVFrame& picture) const;

    const bool cropped_;
    const LightSettings light_;
    ScalerPtr scaler_;
};

} // namespace tool
