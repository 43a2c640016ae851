// Addressing pixel (x, y) of a host world, as the literal loops do: offsets
// in 64 bits, pixels read and written through byte copies, so that rows of
// any length (odd ones for 16-bit pixels too) are read safely.
#pragma once

#include "host_interface.h"

#include <cstdint>
#include <cstring>

inline unsigned char* PixelAddress(const PF_EffectWorld* world, int32_t x, int32_t y,
                                   int32_t pixel_size)
{
    const int64_t offset =
        static_cast<int64_t>(y) * world->rowbytes + static_cast<int64_t>(x) * pixel_size;
    return static_cast<unsigned char*>(world->data) + offset;
}

inline PF_Pixel ReadPixel8(const PF_EffectWorld* world, int32_t x, int32_t y)
{
    PF_Pixel pixel;
    std::memcpy(&pixel, PixelAddress(world, x, y, sizeof(PF_Pixel)), sizeof pixel);
    return pixel;
}

inline PF_Pixel16 ReadPixel16(const PF_EffectWorld* world, int32_t x, int32_t y)
{
    PF_Pixel16 pixel;
    std::memcpy(&pixel, PixelAddress(world, x, y, sizeof(PF_Pixel16)), sizeof pixel);
    return pixel;
}

inline void WritePixel8(const PF_EffectWorld* world, int32_t x, int32_t y, PF_Pixel pixel)
{
    std::memcpy(PixelAddress(world, x, y, sizeof(PF_Pixel)), &pixel, sizeof pixel);
}

inline void WritePixel16(const PF_EffectWorld* world, int32_t x, int32_t y, PF_Pixel16 pixel)
{
    std::memcpy(PixelAddress(world, x, y, sizeof(PF_Pixel16)), &pixel, sizeof pixel);
}
