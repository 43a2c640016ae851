/*
 * Builds images in one byte buffer and checks afterwards that only pixel bytes were written. The
 * buffer holds a guard block, the rows with their padding, then another guard block; the record
 * lent out points just past the first block. Pixel access, Row and Fill all find their bytes
 * through Offset. An empty buffer marks a world without pixels, which Row, Fill and GuardsIntact
 * test for first.
 */
#include "world.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace host {

namespace {

constexpr uint8_t GUARD_BYTE = 0xA5;
constexpr size_t GUARD_SIZE = 64;

// What the application states about every image it lends besides its
// pixels: all of it is needed, at square pixels, placed at the origin.
void DescribeWhole(PF_EffectWorld* def)
{
    // Clamping keeps a negative size from giving an inverted rectangle; it becomes an empty one.
    def->extent_hint = PF_Rect{0, 0, std::max(def->width, 0), std::max(def->height, 0)};
    def->pix_aspect_ratio = PF_RationalScale{1, 1};
    def->origin_x = 0;
    def->origin_y = 0;
}

} // namespace

PF_PixelFormat FormatOf(Depth depth)
{
    return depth == Depth::Eight ? PF_PixelFormat_ARGB32 : PF_PixelFormat_ARGB64;
}

int32_t PixelSize(Depth depth)
{
    return depth == Depth::Eight ? static_cast<int32_t>(sizeof(PF_Pixel))
                                 : static_cast<int32_t>(sizeof(PF_Pixel16));
}

uint16_t Widen8To16(uint8_t value)
{
    // Adding half the divisor rounds to nearest: 1 gives (32768 + 127) / 255 = 129, and 255 gives
    // exactly 32768.
    return static_cast<uint16_t>((value * PF_MAX_CHAN16 + PF_MAX_CHAN8 / 2) / PF_MAX_CHAN8);
}

World::World(int32_t width, int32_t height, Depth depth, int32_t padding) : depth_(depth)
{
    const size_t columns = static_cast<size_t>(std::max(width, 0));
    const size_t rows = static_cast<size_t>(std::max(height, 0));
    row_pixel_bytes_ = static_cast<int32_t>(columns * PixelSize(depth));
    const size_t rowbytes = static_cast<size_t>(row_pixel_bytes_) + std::max(padding, 0);
    // Everything starts as guard bytes and the loop below zeroes just the pixels. An 8-bit 3 x 2
    // world with padding 4 has 12 pixel bytes in a 16-byte row, so 128 + 32 = 160 bytes. With no
    // rows the two guard blocks remain, so the buffer is still not empty.
    storage_.assign(GUARD_SIZE * 2 + rowbytes * rows, GUARD_BYTE);
    def_.data = storage_.data() + GUARD_SIZE;
    def_.rowbytes = static_cast<int32_t>(rowbytes);
    def_.width = width;
    def_.height = height;
    DescribeWhole(&def_);
    for (size_t y = 0; y < rows; ++y) {
        std::memset(storage_.data() + GUARD_SIZE + y * rowbytes, 0, row_pixel_bytes_);
    }
}

World World::WithoutPixels(int32_t width, int32_t height, Depth depth)
{
    // The private default constructor leaves the buffer empty and data null.
    World world;
    world.depth_ = depth;
    world.def_.width = width;
    world.def_.height = height;
    // The row's bytes as the host would count them, held to what the record
    // can carry for the widest worlds.
    const int64_t rowbytes = static_cast<int64_t>(std::max(width, 0)) * PixelSize(depth);
    // A 16-bit world 300,000,000 pixels wide would need 2,400,000,000 bytes a row, so INT32_MAX is
    // stored instead.
    world.def_.rowbytes = static_cast<int32_t>(std::min<int64_t>(rowbytes, INT32_MAX));
    DescribeWhole(&world.def_);
    return world;
}

// Byte position in the buffer, leading guard included; coordinates are not checked, so callers
// keep them inside the image. Widening to size_t first keeps the products out of 32-bit
// arithmetic. In the 3 x 2 example, pixel (1, 1) is at 64 + 16 + 4 = 84.
size_t World::Offset(int32_t x, int32_t y) const
{
    return GUARD_SIZE + static_cast<size_t>(y) * def_.rowbytes +
           static_cast<size_t>(x) * PixelSize(depth_);
}

PF_Pixel World::Pixel8(int32_t x, int32_t y) const
{
    PF_Pixel pixel;
    // Copied bytewise because padding may leave a row unaligned for the pixel type.
    std::memcpy(&pixel, storage_.data() + Offset(x, y), sizeof pixel);
    return pixel;
}

PF_Pixel16 World::Pixel16(int32_t x, int32_t y) const
{
    PF_Pixel16 pixel;
    std::memcpy(&pixel, storage_.data() + Offset(x, y), sizeof pixel);
    return pixel;
}

void World::SetPixel8(int32_t x, int32_t y, PF_Pixel pixel)
{
    std::memcpy(storage_.data() + Offset(x, y), &pixel, sizeof pixel);
}

void World::SetPixel16(int32_t x, int32_t y, PF_Pixel16 pixel)
{
    std::memcpy(storage_.data() + Offset(x, y), &pixel, sizeof pixel);
}

std::span<uint8_t> World::Row(int32_t y)
{
    if (storage_.empty()) {
        return {};
    }
    return {storage_.data() + Offset(0, y), static_cast<size_t>(row_pixel_bytes_)};
}

std::span<const uint8_t> World::Row(int32_t y) const
{
    if (storage_.empty()) {
        return {};
    }
    return {storage_.data() + Offset(0, y), static_cast<size_t>(row_pixel_bytes_)};
}

void World::Fill(PF_Pixel pixel)
{
    if (storage_.empty()) {
        return;
    }
    // With no rows, row 0 would lie in the trailing guard block, and filling it would damage the
    // guards.
    if (def_.height <= 0) {
        return;
    }
    const PF_Pixel16 wide{Widen8To16(pixel.alpha), Widen8To16(pixel.red), Widen8To16(pixel.green),
                          Widen8To16(pixel.blue)};
    for (int32_t x = 0; x < def_.width; ++x) {
        if (depth_ == Depth::Eight) {
            SetPixel8(x, 0, pixel);
        } else {
            SetPixel16(x, 0, wide);
        }
    }
    // The other rows as copies of the first: as fast as the host can fill.
    const uint8_t* first = storage_.data() + Offset(0, 0);
    for (int32_t y = 1; y < def_.height; ++y) {
        std::memcpy(storage_.data() + Offset(0, y), first, row_pixel_bytes_);
    }
}

bool World::GuardsIntact() const
{
    if (storage_.empty()) {
        return def_.data == nullptr;
    }
    // The record is lent out as writable, so its pointer is compared before the bytes are
    // examined.
    if (def_.data != storage_.data() + GUARD_SIZE) {
        return false;
    }
    const auto is_guard = [](uint8_t byte) { return byte == GUARD_BYTE; };
    const uint8_t* begin = storage_.data();
    const uint8_t* end = begin + storage_.size();
    if (!std::all_of(begin, begin + GUARD_SIZE, is_guard) ||
        !std::all_of(end - GUARD_SIZE, end, is_guard)) {
        return false;
    }
    for (int32_t y = 0; y < std::max(def_.height, 0); ++y) {
        const uint8_t* row = begin + Offset(0, y);
        // Checks the padding from the last pixel byte to the next row; without padding the range
        // is empty and passes.
        if (!std::all_of(row + row_pixel_bytes_, row + def_.rowbytes, is_guard)) {
            return false;
        }
    }
    return true;
}

} // namespace host
