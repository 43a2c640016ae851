// Cutting a decoded frame down to its crop before it is converted, without
// copying a pixel: its planes are made to start at the crop. Subsampled
// chroma can only be cut between its samples (every second pixel in 4:2:0
// and 4:2:2), so a frame is cut to the crop rounded outward onto its
// chroma grid, and the converted picture then cut to the crop exactly.
#pragma once

#include "crop_rect.h"
#include "ffmpeg_handles.h"

namespace tool {

// The rectangle that `frame` is cut to for `crop`, a rectangle inside it:
// `crop` rounded outward onto the frame's chroma grid (`crop` itself when
// it lies on the grid), or the whole frame for pixel formats whose planes
// cannot be cut (bits packed in bytes).
CropRect CutRect(const AVFrame& frame, CropRect crop);

// A new reference to the pictures of `frame`, cut to `rect` (as CutRect
// gave it), tagged with the colour matrix the whole frame is read in.
FramePtr CutFrame(const AVFrame& frame, CropRect rect);

} // namespace tool
