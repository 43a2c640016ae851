// Addressing pixel (x, y) of a host world; offsets in 64 bits.
#pragma once

#include "host_interface.h"

#include <cstdint>

// There is no bounds check, so the caller keeps x and y inside the world and its data non-null.
inline unsigned char* PixelAddress(const PF_EffectWorld* world, int32_t x, int32_t y,
                                   int32_t pixel_size)
{
    // Both products are widened before multiplying: row 30000 with 80000-byte rows starts
    // 2400000000 bytes in, past INT32_MAX. Rows are stepped by rowbytes because they may carry
    // padding.
    const int64_t offset =
        static_cast<int64_t>(y) * world->rowbytes + static_cast<int64_t>(x) * pixel_size;
    return static_cast<unsigned char*>(world->data) + offset;
}

inline PF_Pixel ReadPixel8(const PF_EffectWorld* world, int32_t x, int32_t y)
{
    return *reinterpret_cast<const PF_Pixel*>(PixelAddress(world, x, y, sizeof(PF_Pixel)));
}

inline PF_Pixel16 ReadPixel16(const PF_EffectWorld* world, int32_t x, int32_t y)
{
    return *reinterpret_cast<const PF_Pixel16*>(PixelAddress(world, x, y, sizeof(PF_Pixel16)));
}

// The world is const here but its pixels are not: writes through this pointer change the image.
inline PF_Pixel* Pixel8At(const PF_EffectWorld* world, int32_t x, int32_t y)
{
    return reinterpret_cast<PF_Pixel*>(PixelAddress(world, x, y, sizeof(PF_Pixel)));
}

inline PF_Pixel16* Pixel16At(const PF_EffectWorld* world, int32_t x, int32_t y)
{
    return reinterpret_cast<PF_Pixel16*>(PixelAddress(world, x, y, sizeof(PF_Pixel16)));
}
