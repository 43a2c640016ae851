#include "column_sums8.h"

#include "cache_lines.h"
#include "pixel_traits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

// The three sums are formed in the one order that fixes their bits: column
// by column, each column top to bottom, one 64-bit addition per channel per
// pixel. That order makes one chain of dependent additions per channel, and
// the chains set the pace; everything else is kept off their path.
//
// No division: values are scaled through a table of value / 255.0.
//
// No waiting for memory. A column of a row-major image has a new cache line
// (and often a new page) in every row, and with rows a large, power-of-two-
// ish distance apart the lines a column shares with its neighbours fall into
// the same few cache sets and are gone before the next column comes back for
// them. So the layer is taken a strip at a time: one cache line of every row
// (16 columns) is copied into a scratch, the strip's columns are walked
// there, and meanwhile the next strip is copied, a row after every few
// pixels added, each row fetched well ahead. The scratch keeps each group
// of a few columns together (16 bytes of every row, or less for tall
// layers), so that the group stays in the first-level cache while its
// columns are walked one after another.

namespace {

typedef PixelTraits<PF_Pixel> Traits8;
constexpr int32_t CHANNEL_VALUES = Traits8::CHANNEL_MAX + 1;

// What the plain walk adds (value / 255.0) for every 8-bit value, computed
// by the compiler with the same correctly rounded division the processor
// would do.
constexpr std::array<double, CHANNEL_VALUES> MakeUnit8()
{
    std::array<double, CHANNEL_VALUES> unit{};
    for (int32_t value = 0; value < CHANNEL_VALUES; ++value) {
        unit[value] = Traits8::SumTerm(static_cast<Traits8::Channel>(value));
    }
    return unit;
}

constexpr std::array<double, CHANNEL_VALUES> UNIT_8 = MakeUnit8();

constexpr int32_t PIXEL_BYTES = sizeof(PF_Pixel);
constexpr int64_t GROUP_BYTES = 16;
// A group's rows should mostly stay in the first-level cache while it is
// walked; narrower groups cost more copying, so 16 bytes wide up to 2304 rows.
constexpr int64_t GROUP_BUDGET = 36 * 1024;
// Two strips: the one being walked and the one being copied. Like the frame
// colour table, it relies on the host sending one command at a time. Page-
// aligned, so that where its groups fall in the caches does not depend on
// where the linker happened to put it.
constexpr int64_t SCRATCH_BYTES = 512 * 1024;
constexpr int64_t PAGE_BYTES = 4096;
alignas(PAGE_BYTES) unsigned char StripScratch[SCRATCH_BYTES];
// How far ahead of the copy a layer row is fetched.
constexpr int32_t FETCH_ROWS_AHEAD = 96;
// Pixels added between two turns of the copy.
constexpr int32_t ROWS_PER_TURN = 64;
// Pixels added between two steps of the walk's pointer.
constexpr int32_t PIXELS_PER_STEP = 4;

// How a strip lies in the layer and in the scratch. Strip row y holds
// `row_bytes` of layer row y, cut into groups of `group_bytes`; group k's
// row y lies at scratch + (k * rows + y) * group_bytes.
struct StripShape {
    int64_t rowbytes; // of the layer
    int32_t rows;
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

// Copies row `copy->next_row` of the strip into its groups.
template <int32_t GroupBytes> inline void CopyNextRow(const StripShape& shape, StripCopy* copy)
{
    const int32_t y = copy->next_row++;
    const unsigned char* row = copy->source + y * shape.rowbytes;
    if (shape.rows - y > FETCH_ROWS_AHEAD) {
        // Both ends, in case the row's part of the strip straddles two lines.
        const unsigned char* ahead = row + FETCH_ROWS_AHEAD * shape.rowbytes;
        FetchToRead(ahead);
        FetchToRead(ahead + copy->row_bytes - 1);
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

// Where a channel of a pixel lies in the pixel read as one word: one load
// per pixel instead of one per channel.
constexpr int ChannelShift(size_t offset)
{
    return static_cast<int>(std::endian::native == std::endian::little ? 8 * offset
                                                                       : 8 * (3 - offset));
}
constexpr int RED_SHIFT = ChannelShift(offsetof(PF_Pixel, red));
constexpr int GREEN_SHIFT = ChannelShift(offsetof(PF_Pixel, green));
constexpr int BLUE_SHIFT = ChannelShift(offsetof(PF_Pixel, blue));

// Adds the pixel at `pixel`, read as one word, its channels scaled through
// the table.
inline void AddWordThroughTable(const unsigned char* pixel, ChannelSums* sums)
{
    const Traits8::Word word = ReadWord<PF_Pixel>(pixel);
    sums->red += UNIT_8[(word >> RED_SHIFT) & 0xFF];
    sums->green += UNIT_8[(word >> GREEN_SHIFT) & 0xFF];
    sums->blue += UNIT_8[(word >> BLUE_SHIFT) & 0xFF];
}

// Adds the column that starts at `top` in the scratch, its rows GroupBytes
// apart, turning the copy every ROWS_PER_TURN pixels. Pixels are taken
// PIXELS_PER_STEP at a time at fixed offsets, to spend as few instructions
// as possible beside the additions.
template <int32_t GroupBytes>
ChannelSums WalkColumn(const unsigned char* top, const StripShape& shape,
                       int32_t copy_rows_per_turn, StripCopy* next, ChannelSums sums)
{
    const unsigned char* pixel = top;
    for (int32_t y = 0; y < shape.rows;) {
        const int32_t end = shape.rows - y > ROWS_PER_TURN ? y + ROWS_PER_TURN : shape.rows;
        for (; end - y >= PIXELS_PER_STEP; y += PIXELS_PER_STEP) {
#if defined(__GNUC__)
#pragma GCC unroll 4
#endif
            for (int32_t k = 0; k < PIXELS_PER_STEP; ++k) {
                AddWordThroughTable(pixel + k * GroupBytes, &sums);
            }
            pixel += PIXELS_PER_STEP * GroupBytes;
        }
        for (; y < end; ++y, pixel += GroupBytes) {
            AddWordThroughTable(pixel, &sums);
        }
        CopyTurn<GroupBytes>(shape, copy_rows_per_turn, next);
    }
    return sums;
}

// Strip boundaries fall on cache-line boundaries of row 0 where whole
// pixels allow it, so that a strip's row is one line, not parts of two: the
// first strip takes the columns up to the first such boundary.
int32_t FirstStripColumns(const LayerBytes& layer, const StripShape& shape)
{
    const auto misalignment = static_cast<int32_t>(reinterpret_cast<uintptr_t>(layer.data) %
                                                   static_cast<uintptr_t>(LINE_BYTES));
    const int32_t lead = misalignment == 0 ? 0 : static_cast<int32_t>(LINE_BYTES) - misalignment;
    const int32_t strip_columns = shape.row_bytes / PIXEL_BYTES;
    if (lead == 0 || lead % PIXEL_BYTES != 0 || lead / PIXEL_BYTES >= strip_columns) {
        return strip_columns;
    }
    return lead / PIXEL_BYTES;
}

// The strip of `columns` columns from column `first`, to be copied.
StripCopy StripAt(const LayerBytes& layer, int64_t first, int32_t columns, unsigned char* target)
{
    if (columns <= 0) {
        return StripCopy{nullptr, target, 0, 0};
    }
    return StripCopy{layer.data + first * PIXEL_BYTES, target, columns * PIXEL_BYTES, 0};
}

// A strip's columns: the strip's width, or fewer at the layer's right edge.
int32_t ColumnsFrom(const LayerBytes& layer, int64_t first, int32_t most)
{
    const int64_t left = layer.width - first;
    if (left <= 0) {
        return 0;
    }
    return static_cast<int32_t>(left < most ? left : most);
}

// Walks `columns` columns from column `first`, held in `walked`, while
// `next` is copied.
template <int32_t GroupBytes>
ChannelSums WalkStrip(const StripShape& shape, int64_t first, int32_t columns,
                      const unsigned char* walked, StripCopy* next, ChannelSums sums,
                      ColumnDoneFunc column_done, void* context)
{
    const int32_t strip_columns = shape.row_bytes / PIXEL_BYTES;
    const int32_t rows_per_turn =
        ROWS_PER_TURN / strip_columns > 0 ? ROWS_PER_TURN / strip_columns : 1;
    const int32_t group_columns = GroupBytes / PIXEL_BYTES;
    const int64_t group_stride = static_cast<int64_t>(shape.rows) * GroupBytes;
    for (int32_t column = 0; column < columns; ++column) {
        const unsigned char* top = walked + (column / group_columns) * group_stride +
                                   (column % group_columns) * PIXEL_BYTES;
        sums = WalkColumn<GroupBytes>(top, shape, rows_per_turn, next, sums);
        column_done(context, static_cast<int32_t>(first + column));
    }
    CopyRemainingRows<GroupBytes>(shape, next);
    return sums;
}

template <int32_t GroupBytes>
ChannelSums AddStrips(const LayerBytes& layer, const StripShape& shape, ColumnDoneFunc column_done,
                      void* context)
{
    const int64_t strip_bytes = static_cast<int64_t>(shape.row_bytes) * shape.rows;
    unsigned char* walked = StripScratch;
    unsigned char* filled = StripScratch + strip_bytes;
    const int32_t strip_columns = shape.row_bytes / PIXEL_BYTES;
    int32_t columns = ColumnsFrom(layer, 0, FirstStripColumns(layer, shape));
    StripCopy first = StripAt(layer, 0, columns, walked);
    CopyRemainingRows<GroupBytes>(shape, &first);
    ChannelSums sums{0.0, 0.0, 0.0};
    for (int64_t x = 0; x < layer.width;) {
        const int64_t next_x = x + columns;
        const int32_t next_columns = ColumnsFrom(layer, next_x, strip_columns);
        StripCopy next = StripAt(layer, next_x, next_columns, filled);
        sums = WalkStrip<GroupBytes>(shape, x, columns, walked, &next, sums, column_done, context);
        x = next_x;
        columns = next_columns;
        unsigned char* walked_before = walked;
        walked = filled;
        filled = walked_before;
    }
    return sums;
}

} // namespace

bool FitsStrips8(const LayerBytes& layer)
{
    return 2 * int64_t{PIXEL_BYTES} * layer.height <= SCRATCH_BYTES;
}

ChannelSums SumColumns8(const LayerBytes& layer, ColumnDoneFunc column_done, void* context)
{
    const int64_t rows = layer.height;
    int64_t row_bytes = LINE_BYTES;
    while (2 * row_bytes * rows > SCRATCH_BYTES) {
        row_bytes /= 2;
    }
    int64_t group_bytes = GROUP_BYTES < row_bytes ? GROUP_BYTES : row_bytes;
    while (group_bytes > PIXEL_BYTES && group_bytes * rows > GROUP_BUDGET) {
        group_bytes /= 2;
    }
    const StripShape shape{layer.rowbytes, layer.height, static_cast<int32_t>(row_bytes),
                           static_cast<int32_t>(group_bytes)};
    switch (shape.group_bytes) {
    case 16:
        return AddStrips<16>(layer, shape, column_done, context);
    case 8:
        return AddStrips<8>(layer, shape, column_done, context);
    default:
        return AddStrips<4>(layer, shape, column_done, context);
    }
}
