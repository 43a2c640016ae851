// How a decoded frame's YUV values are read as colours: the matrix and the
// range it is tagged with, and for untagged video what video players assume.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

namespace tool {

// The frame's colour matrix as an AVColorSpace: its tag, or for untagged
// video BT.709 when it is 720 rows or taller and BT.601 otherwise.
AVColorSpace MatrixOf(const AVFrame& frame);

// Whether the frame's values span the full range (0..255 at 8 bits) rather
// than the studio range (16..235): tagged so, or a JPEG format (yuvj*).
bool IsFullRange(const AVFrame& frame);

} // namespace tool
