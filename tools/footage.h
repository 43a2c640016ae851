// Footage played through the effect, one frame at a time, in order.
#pragma once

#include "frame_rate.h"
#include "frame_size.h"
#include "world.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tool {

struct FootageInfo {
    std::string name;   // the path, or what the footage is
    std::string format; // container and codec, for --verbose
    int32_t width = 0;  // pixels, as the footage declares them
    int32_t height = 0;
    FrameRate rate;                     // frames per second
    std::optional<int64_t> frame_count; // as the footage declares it; may be an estimate
};

class Footage {
  public:
    virtual ~Footage() = default;

    virtual const FootageInfo& info() const = 0;
    // Moves on to the next frame; false once there is none.
    virtual bool Advance() = 0;
    // The current frame's size, which may change from frame to frame.
    virtual FrameSize CurrentSize() const { return {info().width, info().height}; }
    // Writes the current frame into `layer` (of CurrentSize) at the layer's depth.
    virtual void WriteCurrent(host::World& layer) = 0;
};

} // namespace tool
