/*
 * Computes by plain loops the colour average of an image and the drawing of the frame table's
 * colours, as a reference result. Sampling goes from SumChannelsLiteral to
 * SampleAverageColorLiteral, which divides the sums by the pixel count. Drawing asks
 * LiteralColumnColor for one colour per column and writes it down all rows. Pixels of a format
 * other than ARGB32 or ARGB64 add nothing and stay as they were.
 */
#include "literal_palette.h"

#include "frame_table.h"
#include "luminance.h"
#include "pixel_access.h"
#include "plugin_ids.h"

namespace {

FrameColor LiteralColumnColor(int32_t x, int32_t mode)
{
    // MAX_FRAME_INDEX itself is still a table entry; black starts one past it. The caller must
    // pass x >= 0, as nothing here checks for less.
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

} // namespace

ChannelSums SumChannelsLiteral(const PF_EffectWorld* image, PF_PixelFormat format)
{
    ChannelSums sums{0.0, 0.0, 0.0};
    // Floating-point sums depend on the order of adding, so swapping the loops could change the
    // last bits of the result.
    for (int32_t x = 0; x < image->width; ++x) {
        for (int32_t y = 0; y < image->height; ++y) {
            if (format == PF_PixelFormat_ARGB32) {
                const PF_Pixel pixel = ReadPixel8(image, x, y);
                sums.red += pixel.red / 255.0;
                sums.green += pixel.green / 255.0;
                sums.blue += pixel.blue / 255.0;
            } else if (format == PF_PixelFormat_ARGB64) {
                const PF_Pixel16 pixel = ReadPixel16(image, x, y);
                sums.red += pixel.red / 32768.0;
                sums.green += pixel.green / 32768.0;
                sums.blue += pixel.blue / 32768.0;
            }
        }
    }
    return sums;
}

SampleResult SampleAverageColorLiteral(const PF_EffectWorld* image, PF_PixelFormat format,
                                       bool allow_add, ColumnDoneFunc column_done, void* context)
{
    // Without adding, the sums stay zero, yet the columns are still reported and the pixels still
    // counted: a 4 x 2 image gives black with count 8.
    const bool adding = allow_add && image->data != nullptr;
    const ChannelSums sums =
        adding ? SumChannelsLiteral(image, format) : ChannelSums{0.0, 0.0, 0.0};
    for (int32_t x = 0; x < image->width; ++x) {
        column_done(context, x);
    }
    // Widened before multiplying, since 65536 x 65536 does not fit in 32 bits.
    const int64_t count = image->width > 0 && image->height > 0
                              ? static_cast<int64_t>(image->width) * image->height
                              : 0;
    if (count == 0) {
        return SampleResult{FrameColor{0.0f, 0.0f, 0.0f}, 0};
    }
    const double n = static_cast<double>(count);
    return SampleResult{FrameColor{static_cast<float>(sums.red / n),
                                   static_cast<float>(sums.green / n),
                                   static_cast<float>(sums.blue / n)},
                        count};
}

void DrawPaletteLiteral(const PF_EffectWorld* world, PF_PixelFormat format, int32_t mode)
{
    if (world->data == nullptr) {
        return;
    }
    for (int32_t x = 0; x < world->width; ++x) {
        const FrameColor color = LiteralColumnColor(x, mode);
        for (int32_t y = 0; y < world->height; ++y) {
            if (format == PF_PixelFormat_ARGB32) {
                // The pixel is read first so that its alpha is written back unchanged.
                PF_Pixel pixel = ReadPixel8(world, x, y);
                // Truncates, not rounds: 0.5 * 255.0 = 127.5 becomes 127.
                pixel.red = static_cast<uint8_t>(static_cast<int32_t>(color.red * 255.0));
                pixel.green = static_cast<uint8_t>(static_cast<int32_t>(color.green * 255.0));
                pixel.blue = static_cast<uint8_t>(static_cast<int32_t>(color.blue * 255.0));
                WritePixel8(world, x, y, pixel);
            } else if (format == PF_PixelFormat_ARGB64) {
                PF_Pixel16 pixel = ReadPixel16(world, x, y);
                pixel.red = static_cast<uint16_t>(static_cast<int32_t>(color.red * 32768.0));
                pixel.green = static_cast<uint16_t>(static_cast<int32_t>(color.green * 32768.0));
                pixel.blue = static_cast<uint16_t>(static_cast<int32_t>(color.blue * 32768.0));
                WritePixel16(world, x, y, pixel);
            }
        }
    }
}
