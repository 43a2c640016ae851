#include "band_sums16.h"

#include "cache_lines.h"
#include "pixel_traits.h"

#include <cstddef>
#include <cstring>

// A 16-bit value scaled by 1 / 32768 is a whole multiple of 2^-15, and so is
// every partial sum of such values. A 64-bit float holds such a sum exactly
// while its numerator stays below 2^53, which channels of at most 65535
// guarantee for up to 2^37 pixels. Then no addition rounds, the float sums
// are the exact sums whatever the order, and integers reach them without a
// chain of float additions.
//
// So the layer is read in memory order as far as progress allows: a band of
// columns at a time, the band's rows top to bottom, each band row fetched a
// few rows ahead. A band's columns are reported once its last row is added.
// The channels are added side by side, in 32-bit lanes within a band row
// (BAND_COLUMNS values of at most 65535 cannot wrap them), then carried into
// 64-bit totals.

namespace {

typedef PixelTraits<PF_Pixel16> Traits16;

constexpr int64_t EXACT_PIXELS = (int64_t{1} << 53) / (int64_t{Traits16::CHANNEL_MAX} + 1);
constexpr int32_t BAND_COLUMNS = 128;
// How far ahead of its addition a band row is fetched, where the layer has
// rows that far ahead; the fetches cover the band row's every line.
constexpr int64_t FETCH_ROWS_AHEAD = 8;
constexpr int64_t PIXEL_BYTES = sizeof(PF_Pixel16);
static_assert(int64_t{BAND_COLUMNS} * Traits16::CHANNEL_MAX <= UINT32_MAX);

// The running sums of each channel, in channel units, exact.
struct IntegerSums {
    uint64_t red;
    uint64_t green;
    uint64_t blue;
};

#if defined(__GNUC__)
typedef Traits16::Channel Channels16 __attribute__((vector_size(8)));
typedef uint32_t Channels32 __attribute__((vector_size(16)));
static_assert(sizeof(Channels16) == sizeof(PF_Pixel16));

constexpr int Lane(size_t offset)
{
    return static_cast<int>(offset / sizeof(Traits16::Channel));
}

inline Channels32 Widened(const unsigned char* pixel)
{
    Channels16 channels;
    std::memcpy(&channels, pixel, sizeof channels);
    return __builtin_convertvector(channels, Channels32);
}

// Adds one band row of `columns` pixels, two running sums side by side.
inline IntegerSums AddBandRow(const unsigned char* row, int32_t columns, IntegerSums sums)
{
    Channels32 even{0, 0, 0, 0};
    Channels32 odd{0, 0, 0, 0};
    int32_t x = 0;
    for (; columns - x >= 2; x += 2) {
        even += Widened(row + x * PIXEL_BYTES);
        odd += Widened(row + (x + 1) * PIXEL_BYTES);
    }
    if (x < columns) {
        even += Widened(row + x * PIXEL_BYTES);
    }
    const Channels32 row_sums = even + odd;
    return IntegerSums{sums.red + row_sums[Lane(offsetof(PF_Pixel16, red))],
                       sums.green + row_sums[Lane(offsetof(PF_Pixel16, green))],
                       sums.blue + row_sums[Lane(offsetof(PF_Pixel16, blue))]};
}
#else
inline IntegerSums AddBandRow(const unsigned char* row, int32_t columns, IntegerSums sums)
{
    for (int32_t x = 0; x < columns; ++x) {
        const PF_Pixel16 pixel = ReadPixel<PF_Pixel16>(row + x * PIXEL_BYTES);
        sums.red += pixel.red;
        sums.green += pixel.green;
        sums.blue += pixel.blue;
    }
    return sums;
}
#endif

IntegerSums AddBand(const LayerBytes& layer, int64_t first, int32_t columns, IntegerSums sums)
{
    const unsigned char* row = layer.data + first * PIXEL_BYTES;
    const int64_t bytes = columns * PIXEL_BYTES;
    const int64_t ahead = FETCH_ROWS_AHEAD * layer.rowbytes;
    for (int32_t y = 0; y < layer.height; ++y, row += layer.rowbytes) {
        if (layer.height - y > FETCH_ROWS_AHEAD) {
            FetchRangeToRead(AddressAhead(row, ahead), bytes);
        }
        sums = AddBandRow(row, columns, sums);
    }
    return sums;
}

} // namespace

bool SumsExact16(const LayerBytes& layer)
{
    return static_cast<int64_t>(layer.width) * layer.height <= EXACT_PIXELS;
}

ChannelSums SumBands16(const LayerBytes& layer, ColumnDoneFunc column_done, void* context)
{
    IntegerSums sums{0, 0, 0};
    for (int64_t first = 0; first < layer.width; first += BAND_COLUMNS) {
        const int64_t left = layer.width - first;
        const auto columns = static_cast<int32_t>(left < BAND_COLUMNS ? left : BAND_COLUMNS);
        sums = AddBand(layer, first, columns, sums);
        for (int32_t column = 0; column < columns; ++column) {
            column_done(context, static_cast<int32_t>(first + column));
        }
    }
    // Exact: each total is below 2^53.
    return ChannelSums{static_cast<double>(sums.red), static_cast<double>(sums.green),
                       static_cast<double>(sums.blue)};
}
