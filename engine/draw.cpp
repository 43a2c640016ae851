#include "draw.h"

#include "frame_table.h"
#include "luminance.h"
#include "plugin_ids.h"

#include <cstring>

// Every pixel of column x gets the same red, green and blue, so they are
// worked out once per column, for a chunk of columns at a time, and the
// output is then painted row by row in memory order: each pixel keeps its
// own alpha and takes its column's colour. The painting works on 16 bytes
// at a time where the compiler offers vectors, else on one pixel at a time.

namespace {

// Columns whose colours are worked out at a time: 16 KiB of pixels.
constexpr int32_t CHUNK_BYTES = 16 * 1024;
constexpr int64_t VECTOR_BYTES = 16;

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

// Column colours as whole pixels with alpha 0, and the alpha mask, for
// either depth.
PF_Pixel Colored(const PF_Pixel* /*type*/, FrameColor color)
{
    return PF_Pixel{0, static_cast<uint8_t>(ScaleChannel(color.red, 255.0)),
                    static_cast<uint8_t>(ScaleChannel(color.green, 255.0)),
                    static_cast<uint8_t>(ScaleChannel(color.blue, 255.0))};
}

PF_Pixel16 Colored(const PF_Pixel16* /*type*/, FrameColor color)
{
    return PF_Pixel16{0, static_cast<uint16_t>(ScaleChannel(color.red, 32768.0)),
                      static_cast<uint16_t>(ScaleChannel(color.green, 32768.0)),
                      static_cast<uint16_t>(ScaleChannel(color.blue, 32768.0))};
}

PF_Pixel AlphaOnly(const PF_Pixel* /*type*/)
{
    return PF_Pixel{0xFF, 0, 0, 0};
}

PF_Pixel16 AlphaOnly(const PF_Pixel16* /*type*/)
{
    return PF_Pixel16{0xFFFF, 0, 0, 0};
}

// The pixel as one unsigned word of its size, bytes as they lie in memory.
template <typename Pixel> struct WordOf;
template <> struct WordOf<PF_Pixel> {
    typedef uint32_t Type;
};
template <> struct WordOf<PF_Pixel16> {
    typedef uint64_t Type;
};

template <typename Pixel> typename WordOf<Pixel>::Type AsWord(Pixel pixel)
{
    typename WordOf<Pixel>::Type word;
    std::memcpy(&word, &pixel, sizeof word);
    return word;
}

// Keeps each pixel's alpha and puts in its column's colour, pixel by pixel.
template <typename Pixel>
void PaintPixels(unsigned char* row, const unsigned char* colors, int64_t bytes)
{
    typedef typename WordOf<Pixel>::Type Word;
    const Word keep = AsWord(AlphaOnly(static_cast<const Pixel*>(nullptr)));
    for (int64_t at = 0; at < bytes; at += sizeof(Word)) {
        Word pixel;
        Word color;
        std::memcpy(&pixel, row + at, sizeof pixel);
        std::memcpy(&color, colors + at, sizeof color);
        pixel = (pixel & keep) | color;
        std::memcpy(row + at, &pixel, sizeof pixel);
    }
}

#if defined(__GNUC__)
typedef uint32_t Lanes __attribute__((vector_size(VECTOR_BYTES)));

// The same, 16 bytes at a time.
template <typename Pixel>
void PaintRow(unsigned char* row, const unsigned char* colors, int64_t bytes)
{
    Lanes keep;
    for (int64_t at = 0; at < VECTOR_BYTES; at += sizeof(Pixel)) {
        const Pixel alpha = AlphaOnly(static_cast<const Pixel*>(nullptr));
        std::memcpy(reinterpret_cast<unsigned char*>(&keep) + at, &alpha, sizeof alpha);
    }
    int64_t at = 0;
    for (; bytes - at >= VECTOR_BYTES; at += VECTOR_BYTES) {
        Lanes pixels;
        Lanes color;
        std::memcpy(&pixels, row + at, sizeof pixels);
        std::memcpy(&color, colors + at, sizeof color);
        pixels = (pixels & keep) | color;
        std::memcpy(row + at, &pixels, sizeof pixels);
    }
    PaintPixels<Pixel>(row + at, colors + at, bytes - at);
}
#else
template <typename Pixel>
void PaintRow(unsigned char* row, const unsigned char* colors, int64_t bytes)
{
    PaintPixels<Pixel>(row, colors, bytes);
}
#endif

// Columns [first, first + columns) of every row.
template <typename Pixel>
void PaintChunk(const PF_EffectWorld* world, int32_t first, int32_t columns, int32_t mode)
{
    alignas(VECTOR_BYTES) unsigned char colors[CHUNK_BYTES];
    for (int32_t column = 0; column < columns; ++column) {
        const Pixel pixel =
            Colored(static_cast<const Pixel*>(nullptr), ColumnColor(first + column, mode));
        std::memcpy(colors + static_cast<int64_t>(column) * sizeof(Pixel), &pixel, sizeof pixel);
    }
    const int64_t bytes = static_cast<int64_t>(columns) * sizeof(Pixel);
    unsigned char* row =
        static_cast<unsigned char*>(world->data) + static_cast<int64_t>(first) * sizeof(Pixel);
    for (int32_t y = 0; y < world->height; ++y, row += world->rowbytes) {
        PaintRow<Pixel>(row, colors, bytes);
    }
}

template <typename Pixel> void Paint(const PF_EffectWorld* world, int32_t mode)
{
    constexpr int32_t chunk_columns = CHUNK_BYTES / sizeof(Pixel);
    for (int64_t first = 0; first < world->width; first += chunk_columns) {
        const int64_t left = world->width - first;
        PaintChunk<Pixel>(world, static_cast<int32_t>(first),
                          static_cast<int32_t>(left < chunk_columns ? left : chunk_columns), mode);
    }
}

} // namespace

void DrawPalette(const PF_EffectWorld* world, PF_PixelFormat format, int32_t mode)
{
    if (world->data == nullptr) {
        return;
    }
    if (format == PF_PixelFormat_ARGB32) {
        Paint<PF_Pixel>(world, mode);
    } else if (format == PF_PixelFormat_ARGB64) {
        Paint<PF_Pixel16>(world, mode);
    }
}
