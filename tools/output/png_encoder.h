// The output world as a PNG file's bytes, written with FFmpeg's PNG encoder,
// in two steps so that the world can be let go before the encoder runs.
#pragma once

#include "ffmpeg_handles.h"
#include "world.h"

#include <cstdint>
#include <vector>

namespace tool {

// The world as a PNG-ready RGBA picture at its depth: 8 bits as they are,
// 16 bits rescaled from the host's 0..32768 to PNG's 0..65535, rounded to
// nearest.
FramePtr PngPictureOf(const host::World& world);

// The picture encoded as a whole PNG file.
std::vector<uint8_t> EncodePng(const AVFrame& picture);

} // namespace tool
