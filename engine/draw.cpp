#include "draw.h"

#include "frame_table.h"
#include "luminance.h"
#include "pixel_access.h"
#include "plugin_ids.h"

namespace {

FrameColor ColumnColor(int32_t x, int32_t mode)
{
    if (x > MAX_FRAME_INDEX) {
        return FrameColor{0.0f, 0.0f, 0.0f};
    }
    const FrameColor entry = FrameColorTable[x];
    if (mode != MODE_LUMINANCE) {
        return entry;
    }
    const float grey = LuminanceOf(entry);
    return FrameColor{grey, grey, grey};
}

// value * maximum, truncated toward zero; the caller keeps the low bits.
int32_t ScaleChannel(float value, double maximum)
{
    return static_cast<int32_t>(static_cast<double>(value) * maximum);
}

void DrawColumn8(const PF_EffectWorld* world, int32_t x, FrameColor color)
{
    const auto red = static_cast<uint8_t>(ScaleChannel(color.red, 255.0));
    const auto green = static_cast<uint8_t>(ScaleChannel(color.green, 255.0));
    const auto blue = static_cast<uint8_t>(ScaleChannel(color.blue, 255.0));
    for (int32_t y = 0; y < world->height; ++y) {
        PF_Pixel* pixel = Pixel8At(world, x, y);
        pixel->red = red;
        pixel->green = green;
        pixel->blue = blue;
    }
}

void DrawColumn16(const PF_EffectWorld* world, int32_t x, FrameColor color)
{
    const auto red = static_cast<uint16_t>(ScaleChannel(color.red, 32768.0));
    const auto green = static_cast<uint16_t>(ScaleChannel(color.green, 32768.0));
    const auto blue = static_cast<uint16_t>(ScaleChannel(color.blue, 32768.0));
    for (int32_t y = 0; y < world->height; ++y) {
        PF_Pixel16* pixel = Pixel16At(world, x, y);
        pixel->red = red;
        pixel->green = green;
        pixel->blue = blue;
    }
}

} // namespace

void DrawPalette(const PF_EffectWorld* world, PF_PixelFormat format, int32_t mode)
{
    if (format != PF_PixelFormat_ARGB32 && format != PF_PixelFormat_ARGB64) {
        return;
    }
    if (world->data == nullptr) {
        return;
    }
    for (int32_t x = 0; x < world->width; ++x) {
        const FrameColor color = ColumnColor(x, mode);
        if (format == PF_PixelFormat_ARGB32) {
            DrawColumn8(world, x, color);
        } else {
            DrawColumn16(world, x, color);
        }
    }
}
