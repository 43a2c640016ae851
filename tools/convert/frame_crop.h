// Cutting a decoded frame down to a rectangle of its picture before it is
// converted, without copying a pixel: its planes are made to start at the
// rectangle. Subsampled chroma can only be cut between its samples (every
// second pixel in 4:2:0 and 4:2:2), so only a rectangle on the frame's
// chroma grid is cut so.
#pragma once

#include "ffmpeg_handles.h"
#include "picture_rect.h"

namespace tool {

// The smallest rectangle on the chroma grid of `frame` that holds `rect`,
// a rectangle inside it: `rect` itself when it lies on the grid. The whole
// frame for pixel formats whose planes cannot be cut (bits packed in bytes).
PictureRect OnChromaGrid(const AVFrame& frame, PictureRect rect);

// A new reference to the pictures of `frame`, cut to `rect`, a rectangle
// on its chroma grid, tagged with the colour matrix the whole frame is read
// in.
FramePtr CutFrame(const AVFrame& frame, PictureRect rect);

} // namespace tool
