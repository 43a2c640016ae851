#include "layer_packing.h"

#include "host_interface.h"
#include "layer_packing_avx512.h"
#include "vector_passes.h"
#include "world.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tool {

namespace {

constexpr size_t RED = 0;
constexpr size_t GREEN = 1;
constexpr size_t BLUE = 2;

// 0..1 to the host's 0..32768, rounded to nearest; out-of-gamut values clip.
uint16_t FloatToHost16(float value)
{
    return static_cast<uint16_t>(std::clamp(value, 0.0f, 1.0f) * float{PF_MAX_CHAN16} + 0.5f);
}

template <typename Pixel> void Store(uint8_t* target, const Pixel& pixel)
{
    std::memcpy(target, &pixel, sizeof pixel);
}

void PackEightOneByOne(const PlaneRows& planes, unsigned x, uint8_t* target)
{
    Store(target, PF_Pixel{PF_MAX_CHAN8, planes[RED][x], planes[GREEN][x], planes[BLUE][x]});
}

void PackWidenedOneByOne(const PlaneRows& planes, unsigned x, uint8_t* target)
{
    Store(target,
          PF_Pixel16{PF_MAX_CHAN16, host::Widen8To16(planes[RED][x]),
                     host::Widen8To16(planes[GREEN][x]), host::Widen8To16(planes[BLUE][x])});
}

void PackFloatOneByOne(const PlaneRows& planes, unsigned x, uint8_t* target)
{
    const auto channel = [&planes, x](size_t plane) {
        float value = 0.0f;
        std::memcpy(&value, planes[plane] + x * sizeof(float), sizeof value);
        return FloatToHost16(value);
    };
    Store(target, PF_Pixel16{PF_MAX_CHAN16, channel(RED), channel(GREEN), channel(BLUE)});
}

#ifdef __SSE2__

constexpr unsigned BLOCK_PIXELS = 16; // 8-bit samples in a register; 16-bit pixels per block

__m128i Load(const uint8_t* plane, unsigned x)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + x));
}

void Stream(uint8_t* target, size_t index, __m128i value)
{
    _mm_stream_si128(reinterpret_cast<__m128i*>(target) + index, value);
}

// Eight 16-bit pixels from eight values of each channel, at target[first..].
void StreamSixteen(uint8_t* target, size_t first, __m128i red, __m128i green, __m128i blue)
{
    const __m128i opaque = _mm_set1_epi16(static_cast<int16_t>(PF_MAX_CHAN16));
    const __m128i alpha_red_low = _mm_unpacklo_epi16(opaque, red);
    const __m128i alpha_red_high = _mm_unpackhi_epi16(opaque, red);
    const __m128i green_blue_low = _mm_unpacklo_epi16(green, blue);
    const __m128i green_blue_high = _mm_unpackhi_epi16(green, blue);
    Stream(target, first, _mm_unpacklo_epi32(alpha_red_low, green_blue_low));
    Stream(target, first + 1, _mm_unpackhi_epi32(alpha_red_low, green_blue_low));
    Stream(target, first + 2, _mm_unpacklo_epi32(alpha_red_high, green_blue_high));
    Stream(target, first + 3, _mm_unpackhi_epi32(alpha_red_high, green_blue_high));
}

// Sixteen 8-bit pixels: alpha and red, green and blue paired byte by byte,
// then the pairs paired into whole pixels.
void PackEightBlock(const PlaneRows& planes, unsigned x, uint8_t* target)
{
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(PF_MAX_CHAN8));
    const __m128i red = Load(planes[RED], x);
    const __m128i green = Load(planes[GREEN], x);
    const __m128i blue = Load(planes[BLUE], x);
    const __m128i alpha_red_low = _mm_unpacklo_epi8(opaque, red);
    const __m128i alpha_red_high = _mm_unpackhi_epi8(opaque, red);
    const __m128i green_blue_low = _mm_unpacklo_epi8(green, blue);
    const __m128i green_blue_high = _mm_unpackhi_epi8(green, blue);
    Stream(target, 0, _mm_unpacklo_epi16(alpha_red_low, green_blue_low));
    Stream(target, 1, _mm_unpackhi_epi16(alpha_red_low, green_blue_low));
    Stream(target, 2, _mm_unpacklo_epi16(alpha_red_high, green_blue_high));
    Stream(target, 3, _mm_unpackhi_epi16(alpha_red_high, green_blue_high));
}

// The host widens v to (v x 32768 + 127) / 255, which for every v in 0..255
// equals (v x 257 + 1) / 2 rounded down: a byte doubled into a 16-bit word,
// then averaged with 0, rounding up.
__m128i Widen(__m128i doubled)
{
    return _mm_avg_epu16(doubled, _mm_setzero_si128());
}

// Sixteen 16-bit pixels from 8-bit samples.
void PackWidenedBlock(const PlaneRows& planes, unsigned x, uint8_t* target)
{
    const __m128i red = Load(planes[RED], x);
    const __m128i green = Load(planes[GREEN], x);
    const __m128i blue = Load(planes[BLUE], x);
    StreamSixteen(target, 0, Widen(_mm_unpacklo_epi8(red, red)),
                  Widen(_mm_unpacklo_epi8(green, green)), Widen(_mm_unpacklo_epi8(blue, blue)));
    StreamSixteen(target, 4, Widen(_mm_unpackhi_epi8(red, red)),
                  Widen(_mm_unpackhi_epi8(green, green)), Widen(_mm_unpackhi_epi8(blue, blue)));
}

// Eight floats from x on, each clipped to 0..1, scaled to 0..32768 and
// rounded to nearest, as eight 16-bit values.
__m128i FloatsToHost16(const uint8_t* plane, unsigned x)
{
    const auto* floats = reinterpret_cast<const float*>(plane) + x;
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(float{PF_MAX_CHAN16});
    const __m128 half = _mm_set1_ps(0.5f);
    const auto convert = [&](const float* four) {
        // max first, so that a NaN becomes 0
        const __m128 clipped = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(four), _mm_setzero_ps()), one);
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clipped, scale), half));
    };
    // 0..32768 does not fit a signed 16-bit pack: shift it down by 32768
    // first, and back up after.
    const __m128i offset = _mm_set1_epi32(PF_MAX_CHAN16);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(convert(floats), offset),
                                           _mm_sub_epi32(convert(floats + 4), offset));
    return _mm_xor_si128(packed, _mm_set1_epi16(static_cast<int16_t>(PF_MAX_CHAN16)));
}

// Sixteen 16-bit pixels from float samples.
void PackFloatBlock(const PlaneRows& planes, unsigned x, uint8_t* target)
{
    StreamSixteen(target, 0, FloatsToHost16(planes[RED], x), FloatsToHost16(planes[GREEN], x),
                  FloatsToHost16(planes[BLUE], x));
    StreamSixteen(target, 4, FloatsToHost16(planes[RED], x + 8),
                  FloatsToHost16(planes[GREEN], x + 8), FloatsToHost16(planes[BLUE], x + 8));
}

#endif

// Pixels one by one up to the first 16-byte boundary of the target, then
// BLOCK_PIXELS at a time, then the rest one by one.
template <typename Pixel, typename OneByOne, typename Block>
void Pack(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target,
          OneByOne one_by_one, [[maybe_unused]] Block block)
{
    unsigned x = left;
#ifdef __SSE2__
    for (; x < right && reinterpret_cast<uintptr_t>(target) % sizeof(__m128i) != 0;
         ++x, target += sizeof(Pixel)) {
        one_by_one(planes, x, target);
    }
    for (; x + BLOCK_PIXELS <= right; x += BLOCK_PIXELS, target += BLOCK_PIXELS * sizeof(Pixel)) {
        block(planes, x, target);
    }
#endif
    for (; x < right; ++x, target += sizeof(Pixel)) {
        one_by_one(planes, x, target);
    }
}

#ifndef __SSE2__
constexpr auto PackEightBlock = nullptr;
constexpr auto PackWidenedBlock = nullptr;
constexpr auto PackFloatBlock = nullptr;
#endif

} // namespace

void PackEight(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    Pack<PF_Pixel>(planes, left, right, target, PackEightOneByOne, PackEightBlock);
}

void PackWidened(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    Pack<PF_Pixel16>(planes, left, right, target, PackWidenedOneByOne, PackWidenedBlock);
}

void PackFloat(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
#ifdef TOOL_VECTOR_PASSES
    if (Avx512()) {
        PackFloatAvx512(planes, left, right, target);
        return;
    }
#endif
    Pack<PF_Pixel16>(planes, left, right, target, PackFloatOneByOne, PackFloatBlock);
}

void FinishPacking()
{
#ifdef __SSE2__
    _mm_sfence();
#endif
}

} // namespace tool
