// An image owned by the host: the output world or a footage layer. Pixels
// sit between guard bytes, and row padding is guarded too, so any write
// outside the pixels is seen.
#pragma once

#include "host_interface.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace host {

enum class Depth { Eight = 8, Sixteen = 16 };

PF_PixelFormat FormatOf(Depth depth);
int32_t PixelSize(Depth depth);

class World {
  public:
    // A world of width x height pixels (either may be 0 or negative: no
    // pixels) with `padding` guarded bytes at the end of every row.
    World(int32_t width, int32_t height, Depth depth, int32_t padding = 0);
    // The same, but lent with data null, as a layer with no image.
    static World WithoutPixels(int32_t width, int32_t height, Depth depth);

    World(World&&) noexcept = default;
    World& operator=(World&&) noexcept = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    PF_EffectWorld* def() { return &def_; }
    const PF_EffectWorld* def() const { return &def_; }
    Depth depth() const { return depth_; }
    PF_PixelFormat format() const { return FormatOf(depth_); }
    int32_t width() const { return def_.width; }
    int32_t height() const { return def_.height; }

    PF_Pixel Pixel8(int32_t x, int32_t y) const;
    PF_Pixel16 Pixel16(int32_t x, int32_t y) const;
    void SetPixel8(int32_t x, int32_t y, PF_Pixel pixel);
    void SetPixel16(int32_t x, int32_t y, PF_Pixel16 pixel);
    // The pixel bytes of row y (width x pixel size, no padding), for copying
    // whole rows in and out; empty for a world without pixels.
    std::span<uint8_t> Row(int32_t y);
    std::span<const uint8_t> Row(int32_t y) const;
    // Every pixel set to `pixel` (8-bit worlds) or its 16-bit equivalent.
    void Fill(PF_Pixel pixel);

    // True when no byte outside the pixels has changed since construction,
    // and the host record still describes the same memory.
    bool GuardsIntact() const;

  private:
    World() = default;
    size_t Offset(int32_t x, int32_t y) const;

    PF_EffectWorld def_{};
    Depth depth_ = Depth::Eight;
    int32_t row_pixel_bytes_ = 0;
    std::vector<uint8_t> storage_;
};

// 8-bit channel value in 0..255 as a 16-bit one in 0..32768, rounded.
uint16_t Widen8To16(uint8_t value);

} // namespace host
