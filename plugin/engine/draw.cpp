#include "draw.h"

#include "cache_lines.h"
#include "frame_table.h"
#include "luminance.h"
#include "pixel_traits.h"
#include "plugin_ids.h"

#include <cstring>

// Every pixel of column x gets the same red, green and blue, so they are
// worked out once per column, into one row of colours, and the output is
// then painted row by row in memory order, each row in one sweep: each pixel
// keeps its own alpha and takes its column's colour (black past the table).
// The painting works on 16 bytes at a time where the compiler offers
// vectors, else on one pixel at a time.

namespace {

constexpr int64_t VECTOR_BYTES = 16;

// One row of column colours, as pixels of either depth with alpha 0, for
// the columns that have a table entry. Like the frame colour table, it
// relies on the host sending one command at a time.
alignas(VECTOR_BYTES) unsigned char ColumnColors[FRAME_TABLE_SIZE * sizeof(PF_Pixel16)];

// A column colour as a whole pixel with alpha 0.
template <typename Pixel> Pixel Colored(FrameColor color)
{
    return Pixel{0, ChannelOf<Pixel>(color.red), ChannelOf<Pixel>(color.green),
                 ChannelOf<Pixel>(color.blue)};
}

// The mask that keeps a pixel's alpha: alpha's bits all set, the rest 0.
template <typename Pixel> typename PixelTraits<Pixel>::Word AlphaMask()
{
    typedef typename PixelTraits<Pixel>::Channel Channel;
    return AsWord(Pixel{static_cast<Channel>(PixelTraits<Pixel>::CHANNEL_MAX), 0, 0, 0});
}

// Keeps each pixel's alpha and puts in its column's colour, pixel by pixel.
template <typename Pixel>
void PaintPixels(unsigned char* row, const unsigned char* colors, int64_t bytes)
{
    typedef typename PixelTraits<Pixel>::Word Word;
    const Word keep = AlphaMask<Pixel>();
    for (int64_t at = 0; at < bytes; at += sizeof(Word)) {
        const Word pixel = ReadWord<Pixel>(row + at);
        const Word color = ReadWord<Pixel>(colors + at);
        WriteWord<Pixel>(row + at, (pixel & keep) | color);
    }
}

#if defined(__GNUC__)
typedef uint32_t Lanes __attribute__((vector_size(VECTOR_BYTES)));

// How far ahead of the painting the output is fetched, for writing: far
// enough to cover memory's latency when the output is too big to stay in
// the caches between renders.
constexpr int64_t PAINT_AHEAD_BYTES = 8 * 1024;

inline void PaintLanes(unsigned char* row, const unsigned char* colors, Lanes keep)
{
    Lanes pixels;
    Lanes color;
    std::memcpy(&pixels, row, sizeof pixels);
    std::memcpy(&color, colors, sizeof color);
    pixels = (pixels & keep) | color;
    std::memcpy(row, &pixels, sizeof pixels);
}

// The same, a cache line at a time, then 16 bytes at a time.
template <typename Pixel>
void PaintRow(unsigned char* row, const unsigned char* colors, int64_t bytes)
{
    Lanes keep;
    for (int64_t at = 0; at < VECTOR_BYTES; at += sizeof(Pixel)) {
        WriteWord<Pixel>(reinterpret_cast<unsigned char*>(&keep) + at, AlphaMask<Pixel>());
    }
    int64_t at = 0;
    for (; bytes - at >= LINE_BYTES; at += LINE_BYTES) {
        FetchToWrite(AddressAhead(row + at, PAINT_AHEAD_BYTES));
        for (int64_t part = 0; part < LINE_BYTES; part += VECTOR_BYTES) {
            PaintLanes(row + at + part, colors + at + part, keep);
        }
    }
    for (; bytes - at >= VECTOR_BYTES; at += VECTOR_BYTES) {
        PaintLanes(row + at, colors + at, keep);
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

// Column x's colour for columns 0..columns - 1 (at most the table's size):
// its table entry, or a grey of the entry's lightness in Luminance mode.
template <typename Pixel> void FillColumnColors(int32_t columns, int32_t mode)
{
    const bool luminance = mode == MODE_LUMINANCE;
    for (int32_t column = 0; column < columns; ++column) {
        FrameColor color = FrameColorTable[column];
        if (luminance) {
            const float grey = LuminanceOf(FrameColorTable[column]);
            color = FrameColor{grey, grey, grey};
        }
        const Pixel pixel = Colored<Pixel>(color);
        std::memcpy(ColumnColors + static_cast<int64_t>(column) * sizeof(Pixel), &pixel,
                    sizeof pixel);
    }
}

// Past the table every column is black: each pixel keeps only its alpha.
template <typename Pixel> void PaintBlack(unsigned char* row, int64_t bytes)
{
    typedef typename PixelTraits<Pixel>::Word Word;
    const Word keep = AlphaMask<Pixel>();
    for (int64_t at = 0; at < bytes; at += sizeof(Word)) {
        WriteWord<Pixel>(row + at, ReadWord<Pixel>(row + at) & keep);
    }
}

template <typename Pixel> void Paint(const PF_EffectWorld* world, int32_t mode)
{
    const int32_t colored = world->width < FRAME_TABLE_SIZE ? world->width : FRAME_TABLE_SIZE;
    FillColumnColors<Pixel>(colored, mode);
    const int64_t colored_bytes = static_cast<int64_t>(colored) * sizeof(Pixel);
    const int64_t black_bytes = (static_cast<int64_t>(world->width) - colored) * sizeof(Pixel);
    unsigned char* row = static_cast<unsigned char*>(world->data);
    for (int32_t y = 0; y < world->height; ++y, row += world->rowbytes) {
        PaintRow<Pixel>(row, ColumnColors, colored_bytes);
        PaintBlack<Pixel>(row + colored_bytes, black_bytes);
    }
}

} // namespace

void DrawPalette(const PF_EffectWorld* world, PF_PixelFormat format, int32_t mode)
{
    if (world->data == nullptr || world->width <= 0) {
        return;
    }
    if (format == PF_PixelFormat_ARGB32) {
        Paint<PF_Pixel>(world, mode);
    } else if (format == PF_PixelFormat_ARGB64) {
        Paint<PF_Pixel16>(world, mode);
    }
}
