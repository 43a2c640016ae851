#include "sample.h"

#include "pixel_access.h"

namespace {

struct Sums {
    double red;
    double green;
    double blue;
};

void AddColumn8(const PF_EffectWorld* image, int32_t x, Sums* sums)
{
    for (int32_t y = 0; y < image->height; ++y) {
        const PF_Pixel pixel = ReadPixel8(image, x, y);
        sums->red += pixel.red / 255.0;
        sums->green += pixel.green / 255.0;
        sums->blue += pixel.blue / 255.0;
    }
}

void AddColumn16(const PF_EffectWorld* image, int32_t x, Sums* sums)
{
    for (int32_t y = 0; y < image->height; ++y) {
        const PF_Pixel16 pixel = ReadPixel16(image, x, y);
        sums->red += pixel.red / 32768.0;
        sums->green += pixel.green / 32768.0;
        sums->blue += pixel.blue / 32768.0;
    }
}

void AddColumn(const PF_EffectWorld* image, PF_PixelFormat format, int32_t x, Sums* sums)
{
    if (format == PF_PixelFormat_ARGB32) {
        AddColumn8(image, x, sums);
    } else if (format == PF_PixelFormat_ARGB64) {
        AddColumn16(image, x, sums);
    }
}

} // namespace

SampleResult SampleAverageColor(const PF_EffectWorld* image, PF_PixelFormat format, bool allow_add,
                                ColumnDoneFunc column_done, void* context)
{
    Sums sums{0.0, 0.0, 0.0};
    const bool adding = allow_add && image->data != nullptr;
    const int64_t rows = image->height > 0 ? image->height : 0;
    int64_t count = 0;
    for (int32_t x = 0; x < image->width; ++x) {
        if (adding) {
            AddColumn(image, format, x, &sums);
        }
        count += rows;
        column_done(context, x);
    }
    if (count == 0) {
        return SampleResult{FrameColor{0.0f, 0.0f, 0.0f}, 0};
    }
    const double n = static_cast<double>(count);
    const FrameColor average{static_cast<float>(sums.red / n), static_cast<float>(sums.green / n),
                             static_cast<float>(sums.blue / n)};
    return SampleResult{average, count};
}
