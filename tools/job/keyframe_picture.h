// A keyframe as --keyframes lends it: its picture made smaller, averaged in
// areas, so that its conversion and the effect's pass over it cost a
// fraction of what the full picture costs, while its average colour, which
// is what the effect takes of it, stays within a level of the picture's.
#pragma once

#include "ffmpeg_handles.h"
#include "footage.h"

namespace tool {

// The most pixels a keyframe is lent at, either way.
inline constexpr int32_t MAX_KEYFRAME_SIDE = 256;

class KeyframeShrinker {
  public:
    // Makes the frame's picture at most MAX_KEYFRAME_SIDE pixels either
    // way, in proportion, read with the colour matrix that the full picture
    // is read with. Smaller pictures, footage made in code and pictures in a
    // format that libswscale cannot scale are left as they are.
    void Shrink(DecodedFrame& frame);

  private:
    ScalerPtr scaler_;
};

} // namespace tool
