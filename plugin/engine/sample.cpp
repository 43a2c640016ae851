#include "sample.h"

#include "band_sums16.h"
#include "channel_sums.h"
#include "column_sums8.h"
#include "pixel_traits.h"

// The sums are the ones a plain walk forms: column by column, each column
// top to bottom, each channel scaled to 0..1 and added in a 64-bit float.
// Faster walks that give them bit for bit take the common layers; the plain
// walk is kept for the rest (8-bit columns too tall for the scratch, 16-bit
// layers too large for exact integer sums).

namespace {

// 16-bit sums are formed in channel units; this scales them to 0..1.
constexpr double UNIT_16 = 1.0 / PixelTraits<PF_Pixel16>::WHITE;

template <typename Pixel>
ChannelSums SumColumnsInPlace(const LayerBytes& layer, ColumnDoneFunc column_done, void* context)
{
    ChannelSums sums{0.0, 0.0, 0.0};
    for (int32_t x = 0; x < layer.width; ++x) {
        const unsigned char* pixel = layer.data + static_cast<int64_t>(x) * sizeof(Pixel);
        for (int32_t y = 0; y < layer.height; ++y, pixel += layer.rowbytes) {
            AddChannels(ReadPixel<Pixel>(pixel), &sums);
        }
        column_done(context, x);
    }
    return sums;
}

ChannelSums Sum8(const LayerBytes& layer, ColumnDoneFunc column_done, void* context)
{
    if (FitsStrips8(layer)) {
        return SumColumns8(layer, column_done, context);
    }
    return SumColumnsInPlace<PF_Pixel>(layer, column_done, context);
}

ChannelSums Sum16(const LayerBytes& layer, ColumnDoneFunc column_done, void* context)
{
    const ChannelSums units = SumsExact16(layer)
                                  ? SumBands16(layer, column_done, context)
                                  : SumColumnsInPlace<PF_Pixel16>(layer, column_done, context);
    return ChannelSums{units.red * UNIT_16, units.green * UNIT_16, units.blue * UNIT_16};
}

// Visits the columns without adding anything.
void PassColumns(int32_t width, ColumnDoneFunc column_done, void* context)
{
    for (int32_t x = 0; x < width; ++x) {
        column_done(context, x);
    }
}

} // namespace

SampleResult SampleAverageColor(const PF_EffectWorld* image, PF_PixelFormat format, bool allow_add,
                                ColumnDoneFunc column_done, void* context)
{
    const bool known_format = format == PF_PixelFormat_ARGB32 || format == PF_PixelFormat_ARGB64;
    const bool adding = allow_add && image->data != nullptr && known_format && image->width > 0 &&
                        image->height > 0;
    const LayerBytes layer{static_cast<const unsigned char*>(image->data), image->rowbytes,
                           image->width, image->height};
    ChannelSums sums{0.0, 0.0, 0.0};
    if (!adding) {
        PassColumns(image->width, column_done, context);
    } else if (format == PF_PixelFormat_ARGB32) {
        sums = Sum8(layer, column_done, context);
    } else {
        sums = Sum16(layer, column_done, context);
    }
    const int64_t rows = image->height > 0 ? image->height : 0;
    const int64_t columns = image->width > 0 ? image->width : 0;
    const int64_t count = rows * columns;
    if (count == 0) {
        return SampleResult{FrameColor{0.0f, 0.0f, 0.0f}, 0};
    }
    const double n = static_cast<double>(count);
    const FrameColor average{static_cast<float>(sums.red / n), static_cast<float>(sums.green / n),
                             static_cast<float>(sums.blue / n)};
    return SampleResult{average, count};
}
