#include "sample.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

// The three sums are formed in the one order that fixes their bits: column
// by column, each column top to bottom, one 64-bit addition per channel per
// pixel. That order makes one chain of dependent additions per channel, and
// the chains set the pace; everything else is kept off their path.
//
// No division. 8-bit values are scaled through a table of value / 255.0.
// 16-bit sums are formed in channel units and scaled by 1 / 32768 once at
// the end: scaling by a power of two is exact and commutes with rounding, so
// every partial sum is exactly 32768 times the sum of the scaled values.
//
// No waiting for memory. A column of a row-major image has a new cache line
// (and often a new page) in every row, and with rows a large, power-of-two-
// ish distance apart the lines a column shares with its neighbours fall into
// the same few cache sets and are gone before the next column comes back for
// them. So the layer is taken a strip at a time: one cache line of every row
// (16 columns of 8-bit pixels, 8 of 16-bit) is copied into a scratch, the
// strip's columns are walked there, and meanwhile the next strip is copied,
// a row after every few pixels added, each row fetched well ahead. The
// scratch keeps each group of a few columns together (16 bytes of every row,
// or less for tall layers), so that the group stays in the first-level cache
// while its columns are walked one after another.

namespace {

// value / 255.0 for every 8-bit value, computed by the compiler with the
// same correctly rounded division the processor would do.
constexpr std::array<double, PF_MAX_CHAN8 + 1> MakeUnit8()
{
    std::array<double, PF_MAX_CHAN8 + 1> unit{};
    for (int value = 0; value <= PF_MAX_CHAN8; ++value) {
        unit[value] = value / 255.0;
    }
    return unit;
}

constexpr std::array<double, PF_MAX_CHAN8 + 1> UNIT_8 = MakeUnit8();

// Where a channel of an 8-bit pixel lies in the pixel read as one word:
// one load per pixel instead of one per channel.
constexpr int ChannelShift(size_t offset)
{
    return static_cast<int>(std::endian::native == std::endian::little ? 8 * offset
                                                                       : 8 * (3 - offset));
}
static_assert(sizeof(PF_Pixel) == sizeof(uint32_t));
constexpr int RED_SHIFT = ChannelShift(offsetof(PF_Pixel, red));
constexpr int GREEN_SHIFT = ChannelShift(offsetof(PF_Pixel, green));
constexpr int BLUE_SHIFT = ChannelShift(offsetof(PF_Pixel, blue));
constexpr double UNIT_16 = 1.0 / 32768.0;

constexpr int64_t LINE_BYTES = 64;
constexpr int64_t GROUP_BYTES = 16;
// A group's rows should mostly stay in the first-level cache while it is
// walked; narrower groups cost more copying, so 16 bytes wide up to 2304 rows.
constexpr int64_t GROUP_BUDGET = 36 * 1024;
// Two strips: the one being walked and the one being copied. Like the frame
// colour table, it relies on the host sending one command at a time.
constexpr int64_t SCRATCH_BYTES = 512 * 1024;
alignas(LINE_BYTES) unsigned char StripScratch[SCRATCH_BYTES];
// How far ahead of the copy a layer row is fetched.
constexpr int32_t FETCH_ROWS_AHEAD = 32;
// Pixels added between two turns of the copy.
constexpr int32_t ROWS_PER_TURN = 16;

struct Sums {
    double red;
    double green;
    double blue;
};

// How a strip lies in the layer and in the scratch. Strip row y holds
// `row_bytes` of layer row y, cut into groups of `group_bytes`; group k's
// row y lies at scratch + (k * rows + y) * group_bytes.
struct StripShape {
    int64_t rowbytes; // of the layer
    int32_t rows;
    int32_t pixel_size;
    int32_t row_bytes;
    int32_t group_bytes;
};

// The next strip, copied a row at a time while the current one is walked.
struct StripCopy {
    const unsigned char* source; // layer row 0 of the strip; null when none
    unsigned char* target;
    int32_t row_bytes; // of this strip: less than the shape's in the last one
    int32_t next_row;
};

inline void FetchAhead(const unsigned char* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Copies row `copy->next_row` of the strip into its groups.
template <int32_t GroupBytes> inline void CopyNextRow(const StripShape& shape, StripCopy* copy)
{
    const int32_t y = copy->next_row++;
    const unsigned char* row = copy->source + y * shape.rowbytes;
    if (shape.rows - y > FETCH_ROWS_AHEAD) {
        // Both ends, in case the row's part of the strip straddles two lines.
        const unsigned char* ahead = row + FETCH_ROWS_AHEAD * shape.rowbytes;
        FetchAhead(ahead);
        FetchAhead(ahead + copy->row_bytes - 1);
    }
    unsigned char* target = copy->target + static_cast<int64_t>(y) * GroupBytes;
    const int64_t group_stride = static_cast<int64_t>(shape.rows) * GroupBytes;
    if (copy->row_bytes == LINE_BYTES) {
        for (int32_t group = 0; group < LINE_BYTES / GroupBytes; ++group) {
            std::memcpy(target + group * group_stride, row + group * GroupBytes, GroupBytes);
        }
        return;
    }
    int32_t done = 0;
    for (; copy->row_bytes - done >= GroupBytes; done += GroupBytes, target += group_stride) {
        std::memcpy(target, row + done, GroupBytes);
    }
    if (done < copy->row_bytes) {
        std::memcpy(target, row + done, static_cast<size_t>(copy->row_bytes - done));
    }
}

template <int32_t GroupBytes> void CopyRemainingRows(const StripShape& shape, StripCopy* copy)
{
    if (copy->source == nullptr) {
        return;
    }
    while (copy->next_row < shape.rows) {
        CopyNextRow<GroupBytes>(shape, copy);
    }
}

// One turn of the copy: as many rows as keep it level with the walk.
template <int32_t GroupBytes>
inline void CopyTurn(const StripShape& shape, int32_t rows_per_turn, StripCopy* copy)
{
    if (copy->source == nullptr) {
        return;
    }
    for (int32_t turn = 0; turn < rows_per_turn && copy->next_row < shape.rows; ++turn) {
        CopyNextRow<GroupBytes>(shape, copy);
    }
}

// Adds the column that starts at `top` in the scratch, its rows `pitch`
// bytes apart, turning the copy every ROWS_PER_TURN pixels.
template <int32_t GroupBytes>
Sums WalkColumn(const PF_Pixel* /*type*/, const unsigned char* top, const StripShape& shape,
                int32_t copy_rows_per_turn, StripCopy* next, Sums sums)
{
    const unsigned char* pixel = top;
    const int64_t pitch = GroupBytes;
    for (int32_t y = 0; y < shape.rows;) {
        const int32_t end = shape.rows - y > ROWS_PER_TURN ? y + ROWS_PER_TURN : shape.rows;
        for (; y < end; ++y, pixel += pitch) {
            uint32_t word;
            std::memcpy(&word, pixel, sizeof word);
            sums.red += UNIT_8[(word >> RED_SHIFT) & 0xFF];
            sums.green += UNIT_8[(word >> GREEN_SHIFT) & 0xFF];
            sums.blue += UNIT_8[(word >> BLUE_SHIFT) & 0xFF];
        }
        CopyTurn<GroupBytes>(shape, copy_rows_per_turn, next);
    }
    return sums;
}

#if defined(__GNUC__)
// Two channels side by side, each lane its own chain of additions: GCC and
// Clang turn a pixel's widening and conversion into a few vector
// instructions that keep pace with the chains.
typedef double DoublePair __attribute__((vector_size(16)));
typedef uint16_t Channels16 __attribute__((vector_size(8)));
typedef int32_t Channels32 __attribute__((vector_size(16)));
typedef int32_t IntPair __attribute__((vector_size(8)));

template <int32_t GroupBytes>
Sums WalkColumn(const PF_Pixel16* /*type*/, const unsigned char* top, const StripShape& shape,
                int32_t copy_rows_per_turn, StripCopy* next, Sums sums)
{
    DoublePair alpha_red{0.0, sums.red};
    DoublePair green_blue{sums.green, sums.blue};
    const unsigned char* pixel = top;
    const int64_t pitch = GroupBytes;
    for (int32_t y = 0; y < shape.rows;) {
        const int32_t end = shape.rows - y > ROWS_PER_TURN ? y + ROWS_PER_TURN : shape.rows;
        for (; y < end; ++y, pixel += pitch) {
            Channels16 channels;
            std::memcpy(&channels, pixel, sizeof channels);
            const Channels32 wide = __builtin_convertvector(channels, Channels32);
            alpha_red += __builtin_convertvector((IntPair{wide[0], wide[1]}), DoublePair);
            green_blue += __builtin_convertvector((IntPair{wide[2], wide[3]}), DoublePair);
        }
        CopyTurn<GroupBytes>(shape, copy_rows_per_turn, next);
    }
    return Sums{alpha_red[1], green_blue[0], green_blue[1]};
}
#else
template <int32_t GroupBytes>
Sums WalkColumn(const PF_Pixel16* /*type*/, const unsigned char* top, const StripShape& shape,
                int32_t copy_rows_per_turn, StripCopy* next, Sums sums)
{
    const unsigned char* bytes = top;
    const int64_t pitch = GroupBytes;
    for (int32_t y = 0; y < shape.rows;) {
        const int32_t end = shape.rows - y > ROWS_PER_TURN ? y + ROWS_PER_TURN : shape.rows;
        for (; y < end; ++y, bytes += pitch) {
            PF_Pixel16 pixel;
            std::memcpy(&pixel, bytes, sizeof pixel);
            sums.red += pixel.red;
            sums.green += pixel.green;
            sums.blue += pixel.blue;
        }
        CopyTurn<GroupBytes>(shape, copy_rows_per_turn, next);
    }
    return sums;
}
#endif

struct Layer {
    const unsigned char* data;
    int64_t rowbytes;
    int32_t width;
    int32_t height;
};

// Strip boundaries fall on cache-line boundaries of row 0 where whole
// pixels allow it, so that a strip's row is one line, not parts of two: the
// first strip takes the columns up to the first such boundary.
int32_t FirstStripColumns(const Layer& layer, const StripShape& shape)
{
    const auto misalignment = static_cast<int32_t>(reinterpret_cast<uintptr_t>(layer.data) %
                                                   static_cast<uintptr_t>(LINE_BYTES));
    const int32_t lead = misalignment == 0 ? 0 : static_cast<int32_t>(LINE_BYTES) - misalignment;
    const int32_t strip_columns = shape.row_bytes / shape.pixel_size;
    if (lead == 0 || lead % shape.pixel_size != 0 || lead / shape.pixel_size >= strip_columns) {
        return strip_columns;
    }
    return lead / shape.pixel_size;
}

// The strip of `columns` columns from column `first`, to be copied.
StripCopy StripAt(const Layer& layer, const StripShape& shape, int64_t first, int32_t columns,
                  unsigned char* target)
{
    if (columns <= 0) {
        return StripCopy{nullptr, target, 0, 0};
    }
    return StripCopy{layer.data + first * shape.pixel_size, target, columns * shape.pixel_size, 0};
}

// A strip's columns: the strip's width, or fewer at the layer's right edge.
int32_t ColumnsFrom(const Layer& layer, int64_t first, int32_t most)
{
    const int64_t left = layer.width - first;
    if (left <= 0) {
        return 0;
    }
    return static_cast<int32_t>(left < most ? left : most);
}

// Walks `columns` columns from column `first`, held in `walked`, while
// `next` is copied.
template <typename Pixel, int32_t GroupBytes>
Sums WalkStrip(const StripShape& shape, int64_t first, int32_t columns, const unsigned char* walked,
               StripCopy* next, Sums sums, ColumnDoneFunc column_done, void* context)
{
    const int32_t strip_columns = shape.row_bytes / shape.pixel_size;
    const int32_t rows_per_turn =
        ROWS_PER_TURN / strip_columns > 0 ? ROWS_PER_TURN / strip_columns : 1;
    const int32_t group_columns = GroupBytes / shape.pixel_size;
    const int64_t group_stride = static_cast<int64_t>(shape.rows) * GroupBytes;
    for (int32_t column = 0; column < columns; ++column) {
        const unsigned char* top = walked + (column / group_columns) * group_stride +
                                   (column % group_columns) * shape.pixel_size;
        sums = WalkColumn<GroupBytes>(static_cast<const Pixel*>(nullptr), top, shape, rows_per_turn,
                                      next, sums);
        column_done(context, static_cast<int32_t>(first + column));
    }
    CopyRemainingRows<GroupBytes>(shape, next);
    return sums;
}

template <typename Pixel, int32_t GroupBytes>
Sums AddStrips(const Layer& layer, const StripShape& shape, ColumnDoneFunc column_done,
               void* context)
{
    const int64_t strip_bytes = static_cast<int64_t>(shape.row_bytes) * shape.rows;
    unsigned char* walked = StripScratch;
    unsigned char* filled = StripScratch + strip_bytes;
    const int32_t strip_columns = shape.row_bytes / shape.pixel_size;
    int32_t columns = ColumnsFrom(layer, 0, FirstStripColumns(layer, shape));
    StripCopy first = StripAt(layer, shape, 0, columns, walked);
    CopyRemainingRows<GroupBytes>(shape, &first);
    Sums sums{0.0, 0.0, 0.0};
    for (int64_t x = 0; x < layer.width;) {
        const int64_t next_x = x + columns;
        const int32_t next_columns = ColumnsFrom(layer, next_x, strip_columns);
        StripCopy next = StripAt(layer, shape, next_x, next_columns, filled);
        sums = WalkStrip<Pixel, GroupBytes>(shape, x, columns, walked, &next, sums, column_done,
                                            context);
        x = next_x;
        columns = next_columns;
        unsigned char* walked_before = walked;
        walked = filled;
        filled = walked_before;
    }
    return sums;
}

// Adds one pixel where it lies; for columns too tall for the scratch.
void AddPixel(const PF_Pixel* /*type*/, const unsigned char* pixel, Sums* sums)
{
    sums->red += UNIT_8[pixel[offsetof(PF_Pixel, red)]];
    sums->green += UNIT_8[pixel[offsetof(PF_Pixel, green)]];
    sums->blue += UNIT_8[pixel[offsetof(PF_Pixel, blue)]];
}

void AddPixel(const PF_Pixel16* /*type*/, const unsigned char* bytes, Sums* sums)
{
    PF_Pixel16 pixel;
    std::memcpy(&pixel, bytes, sizeof pixel);
    sums->red += pixel.red;
    sums->green += pixel.green;
    sums->blue += pixel.blue;
}

template <typename Pixel>
Sums AddColumnsInPlace(const Layer& layer, ColumnDoneFunc column_done, void* context)
{
    Sums sums{0.0, 0.0, 0.0};
    for (int32_t x = 0; x < layer.width; ++x) {
        const unsigned char* pixel = layer.data + static_cast<int64_t>(x) * sizeof(Pixel);
        for (int32_t y = 0; y < layer.height; ++y, pixel += layer.rowbytes) {
            AddPixel(static_cast<const Pixel*>(nullptr), pixel, &sums);
        }
        column_done(context, x);
    }
    return sums;
}

template <typename Pixel>
Sums AddLayer(const Layer& layer, ColumnDoneFunc column_done, void* context)
{
    const int64_t rows = layer.height;
    const int64_t pixel_size = sizeof(Pixel);
    if (2 * pixel_size * rows > SCRATCH_BYTES) {
        return AddColumnsInPlace<Pixel>(layer, column_done, context);
    }
    int64_t row_bytes = LINE_BYTES;
    while (2 * row_bytes * rows > SCRATCH_BYTES) {
        row_bytes /= 2;
    }
    int64_t group_bytes = GROUP_BYTES < row_bytes ? GROUP_BYTES : row_bytes;
    while (group_bytes > pixel_size && group_bytes * rows > GROUP_BUDGET) {
        group_bytes /= 2;
    }
    const StripShape shape{layer.rowbytes, layer.height, static_cast<int32_t>(pixel_size),
                           static_cast<int32_t>(row_bytes), static_cast<int32_t>(group_bytes)};
    switch (shape.group_bytes) {
    case 16:
        return AddStrips<Pixel, 16>(layer, shape, column_done, context);
    case 8:
        return AddStrips<Pixel, 8>(layer, shape, column_done, context);
    default:
        return AddStrips<Pixel, 4>(layer, shape, column_done, context);
    }
}

// Visits the columns without adding anything.
void PassColumns(int32_t width, ColumnDoneFunc column_done, void* context)
{
    for (int32_t x = 0; x < width; ++x) {
        column_done(context, x);
    }
}

Sums AddImage(const PF_EffectWorld* image, PF_PixelFormat format, ColumnDoneFunc column_done,
              void* context)
{
    const Layer layer{static_cast<const unsigned char*>(image->data), image->rowbytes, image->width,
                      image->height};
    if (format == PF_PixelFormat_ARGB32) {
        return AddLayer<PF_Pixel>(layer, column_done, context);
    }
    const Sums units = AddLayer<PF_Pixel16>(layer, column_done, context);
    return Sums{units.red * UNIT_16, units.green * UNIT_16, units.blue * UNIT_16};
}

} // namespace

SampleResult SampleAverageColor(const PF_EffectWorld* image, PF_PixelFormat format, bool allow_add,
                                ColumnDoneFunc column_done, void* context)
{
    const bool known_format = format == PF_PixelFormat_ARGB32 || format == PF_PixelFormat_ARGB64;
    const bool adding = allow_add && image->data != nullptr && known_format && image->width > 0 &&
                        image->height > 0;
    Sums sums{0.0, 0.0, 0.0};
    if (adding) {
        sums = AddImage(image, format, column_done, context);
    } else {
        PassColumns(image->width, column_done, context);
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
