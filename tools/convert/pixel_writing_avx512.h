// Writing the host's pixels sixteen at a time, in the AVX-512 passes: opaque
// 8- or 16-bit pixels from each channel's levels, stored past the caches
// where the target allows (see layer_packing.h), and a row walked in blocks
// of sixteen, its ends through a copy.
#pragma once

#include "host_interface.h"
#include "vector_passes.h"

#ifdef TOOL_VECTOR_PASSES

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tool::avx512 {

inline constexpr unsigned SIXTEEN = 16; // pixels a block
inline constexpr size_t VECTOR_BYTES = sizeof(__m512i);
inline constexpr __mmask16 ALL_LANES = 0xFFFF;

// The lanes of pixels x to x + 15 that are left of `right`.
AVX512_INLINE __mmask16 LanesFrom(unsigned x, unsigned right)
{
    return right - x >= SIXTEEN ? ALL_LANES : static_cast<__mmask16>((1U << (right - x)) - 1);
}

AVX512_INLINE void Put(uint8_t* target, __m512i pixels, bool stream)
{
    if (stream) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(target), pixels);
    } else {
        _mm512_storeu_si512(target, pixels);
    }
}

// Sixteen opaque 8-bit pixels from levels 0..255 of each channel: 64 bytes.
AVX512_INLINE void WriteEight(__m512i red, __m512i green, __m512i blue, uint8_t* target,
                              bool stream)
{
    constexpr int RED_SHIFT = 8; // within a pixel's 32-bit word
    constexpr int GREEN_SHIFT = 16;
    constexpr int BLUE_SHIFT = 24;
    const __m512i alpha_red =
        _mm512_or_si512(_mm512_set1_epi32(PF_MAX_CHAN8), _mm512_slli_epi32(red, RED_SHIFT));
    const __m512i green_blue =
        _mm512_or_si512(_mm512_slli_epi32(green, GREEN_SHIFT), _mm512_slli_epi32(blue, BLUE_SHIFT));
    Put(target, _mm512_or_si512(alpha_red, green_blue), stream);
}

// Sixteen opaque 16-bit pixels from levels 0..32768 of each channel: 128
// bytes.
AVX512_INLINE void WriteSixteen(__m512i red, __m512i green, __m512i blue, uint8_t* target,
                                bool stream)
{
    constexpr int HIGH_HALF = 16; // of a 32-bit word
    const __m512i alpha_red =
        _mm512_or_si512(_mm512_set1_epi32(PF_MAX_CHAN16), _mm512_slli_epi32(red, HIGH_HALF));
    const __m512i green_blue = _mm512_or_si512(green, _mm512_slli_epi32(blue, HIGH_HALF));
    // pixels 0, 1 | 4, 5 | 8, 9 | 12, 13 and 2, 3 | 6, 7 | 10, 11 | 14, 15
    const __m512i low = _mm512_unpacklo_epi32(alpha_red, green_blue);
    const __m512i high = _mm512_unpackhi_epi32(alpha_red, green_blue);
    const __m512i first = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i second = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    Put(target, _mm512_permutex2var_epi64(low, first, high), stream);
    Put(target + VECTOR_BYTES, _mm512_permutex2var_epi64(low, second, high), stream);
}

// Pixels x to x + count - 1, fewer than sixteen, by `block` (see WriteRow)
// through a copy.
template <class Block>
AVX512_INLINE void WritePart(const Block& block, unsigned x, unsigned count, size_t pixel_bytes,
                             uint8_t* target)
{
    alignas(VECTOR_BYTES) std::array<uint8_t, SIXTEEN * sizeof(PF_Pixel16)> pixels{};
    block(x, LanesFrom(x, x + count), pixels.data(), false);
    std::memcpy(target, pixels.data(), count * pixel_bytes);
}

// Pixels left to right - 1 of a row into `target`, `pixel_bytes` each, by
// `block(x, lanes, at, stream)`, which writes the sixteen pixels from x on
// at `at`, those of `lanes` from the row: the first pixels up to where the
// target is aligned for streaming stores, if it can be, then blocks of
// sixteen, then the rest.
template <class Block>
AVX512_INLINE void WriteRow(unsigned left, unsigned right, size_t pixel_bytes, uint8_t* target,
                            const Block& block)
{
    unsigned x = left;
    const size_t misaligned = reinterpret_cast<uintptr_t>(target) % VECTOR_BYTES;
    const bool stream = misaligned % pixel_bytes == 0;
    if (stream && misaligned != 0) {
        const auto head =
            std::min(right - x, static_cast<unsigned>((VECTOR_BYTES - misaligned) / pixel_bytes));
        WritePart(block, x, head, pixel_bytes, target);
        x += head;
        target += head * pixel_bytes;
    }
    for (; x + SIXTEEN <= right; x += SIXTEEN, target += SIXTEEN * pixel_bytes) {
        block(x, ALL_LANES, target, stream);
    }
    if (x < right) {
        WritePart(block, x, right - x, pixel_bytes, target);
    }
}

} // namespace tool::avx512

#endif
