// The SSE2 level's operations on four floats (or four 32-bit integers) at
// once, as the passes written for every level call them (row_blocks.h,
// tone_mapping_blocks.h): SSE2 is part of every x86-64 processor. It has no
// fused multiply-add: MulAdd rounds the product, then the sum, as the
// scalar reference does.
#pragma once

#include "float_layout.h"
#include "host_interface.h"

#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <cstring>

#define SSE2_INLINE [[gnu::always_inline]] inline

namespace tool::x86 {

struct Sse2Lanes {
    static constexpr unsigned WIDTH = 4;
    static constexpr size_t VECTOR_BYTES = sizeof(__m128);
    using Floats = __m128;
    using Ints = __m128i;
    using Mask = __m128;

    SSE2_INLINE static Floats Load(const float* from) { return _mm_loadu_ps(from); }
    SSE2_INLINE static void Store(float* to, Floats value) { _mm_storeu_ps(to, value); }
    SSE2_INLINE static Floats Set(float value) { return _mm_set1_ps(value); }
    SSE2_INLINE static Floats Zero() { return _mm_setzero_ps(); }

    SSE2_INLINE static Floats Add(Floats a, Floats b) { return _mm_add_ps(a, b); }
    SSE2_INLINE static Floats Sub(Floats a, Floats b) { return _mm_sub_ps(a, b); }
    SSE2_INLINE static Floats Mul(Floats a, Floats b) { return _mm_mul_ps(a, b); }
    SSE2_INLINE static Floats Div(Floats a, Floats b) { return _mm_div_ps(a, b); }
    SSE2_INLINE static Floats MulAdd(Floats a, Floats b, Floats c)
    {
        return _mm_add_ps(_mm_mul_ps(a, b), c);
    }
    // a where a < b (a > b), else b: b when either is a NaN.
    SSE2_INLINE static Floats Min(Floats a, Floats b) { return _mm_min_ps(a, b); }
    SSE2_INLINE static Floats Max(Floats a, Floats b) { return _mm_max_ps(a, b); }

    // Comparisons, false where either is a NaN.
    SSE2_INLINE static Mask Below(Floats a, Floats b) { return _mm_cmplt_ps(a, b); }
    SSE2_INLINE static Mask AtMost(Floats a, Floats b) { return _mm_cmple_ps(a, b); }
    SSE2_INLINE static Mask AtLeast(Floats a, Floats b) { return _mm_cmpge_ps(a, b); }
    SSE2_INLINE static Mask Above(Floats a, Floats b) { return _mm_cmpgt_ps(a, b); }
    SSE2_INLINE static Mask Either(Mask a, Mask b) { return _mm_or_ps(a, b); }
    SSE2_INLINE static bool Any(Mask mask) { return _mm_movemask_ps(mask) != 0; }
    SSE2_INLINE static Floats Select(Mask mask, Floats yes, Floats no)
    {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    }

    // To whole numbers: rounded to nearest (even at a tie), or toward 0.
    SSE2_INLINE static Ints Round(Floats value) { return _mm_cvtps_epi32(value); }
    SSE2_INLINE static Ints Truncate(Floats value) { return _mm_cvttps_epi32(value); }
    SSE2_INLINE static Ints ZeroUnless(Mask mask, Ints value)
    {
        return _mm_and_si128(_mm_castps_si128(mask), value);
    }
    // The nearest whole number, of values well within 32-bit integers.
    SSE2_INLINE static Floats Nearest(Floats value)
    {
        return _mm_cvtepi32_ps(_mm_cvtps_epi32(value));
    }
    // 2^whole, for whole numbers from -126 to 127.
    SSE2_INLINE static Floats Pow2(Floats whole)
    {
        return _mm_castsi128_ps(_mm_slli_epi32(
            _mm_add_epi32(_mm_cvttps_epi32(whole), _mm_set1_epi32(EXPONENT_BIAS)), MANTISSA_BITS));
    }
    // Of positive floats: the exponent field, and the mantissa in [1, 2).
    SSE2_INLINE static Ints ExponentField(Floats value)
    {
        return _mm_srli_epi32(_mm_castps_si128(value), MANTISSA_BITS);
    }
    SSE2_INLINE static Floats Mantissa(Floats value)
    {
        return _mm_castsi128_ps(
            _mm_or_si128(_mm_and_si128(_mm_castps_si128(value), _mm_set1_epi32(MANTISSA_MASK)),
                         _mm_set1_epi32(ONE_BITS)));
    }

    // 32 values, picked by the low 5 bits of each lane's index. SSE2 has no
    // permute by lane, so they are read from memory one by one.
    class Table {
      public:
        SSE2_INLINE explicit Table(const std::array<float, 32>& values) : values_(values) {}
        SSE2_INLINE Floats Pick(Ints indices) const
        {
            alignas(VECTOR_BYTES) int32_t index[WIDTH];
            _mm_store_si128(reinterpret_cast<__m128i*>(index), indices);
            return _mm_setr_ps(values_[index[0] & 31], values_[index[1] & 31],
                               values_[index[2] & 31], values_[index[3] & 31]);
        }

      private:
        const std::array<float, 32>& values_;
    };

    // The top 8 of 32 values (slots 24 to 31, PowerCurve::TOP_SLOT), for
    // indices whose low 5 bits pick one of them: read as Table reads them.
    using TopTable = Table;

    // Each lane's element of `table` and the one after it, read as pairs
    // from memory (SSE2 has no gather) and parted.
    SSE2_INLINE static void GatherPairs(const float* table, Ints indices, Floats& first,
                                        Floats& second)
    {
        alignas(VECTOR_BYTES) int32_t index[WIDTH];
        _mm_store_si128(reinterpret_cast<__m128i*>(index), indices);
        const __m128 zero = _mm_setzero_ps();
        const auto pair = [table](int32_t at, __m128 into, bool high) {
            const auto* at_pair = reinterpret_cast<const __m64*>(table + at);
            return high ? _mm_loadh_pi(into, at_pair) : _mm_loadl_pi(into, at_pair);
        };
        const __m128 low = pair(index[1], pair(index[0], zero, false), true);
        const __m128 high = pair(index[3], pair(index[2], zero, false), true);
        first = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        second = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
    }
    SSE2_INLINE static Floats FromInts(Ints value) { return _mm_cvtepi32_ps(value); }

    // WIDTH bytes from `from` on, each a 32-bit lane.
    SSE2_INLINE static Ints LoadBytes(const uint8_t* from)
    {
        int32_t four = 0;
        std::memcpy(&four, from, sizeof four);
        const __m128i zero = _mm_setzero_si128();
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
    }
    // The host's widening of 8-bit values, (v·32768 + 127) / 255, which for
    // every v in 0..255 equals (v·257 + 1) / 2 rounded down.
    SSE2_INLINE static Ints Widen(Ints value)
    {
        const __m128i doubled = _mm_add_epi32(_mm_slli_epi32(value, 8), value);
        return _mm_srli_epi32(_mm_add_epi32(doubled, _mm_set1_epi32(1)), 1);
    }

    // WIDTH opaque pixels from each channel's levels (0..255, or 0..32768),
    // at `target`; past the caches when `stream` (target aligned).
    SSE2_INLINE static void WriteEight(Ints red, Ints green, Ints blue, uint8_t* target,
                                       bool stream)
    {
        const __m128i alpha_red =
            _mm_or_si128(_mm_set1_epi32(PF_MAX_CHAN8), _mm_slli_epi32(red, RED_SHIFT));
        const __m128i green_blue =
            _mm_or_si128(_mm_slli_epi32(green, GREEN_SHIFT), _mm_slli_epi32(blue, BLUE_SHIFT));
        Put(target, _mm_or_si128(alpha_red, green_blue), stream);
    }
    SSE2_INLINE static void WriteSixteen(Ints red, Ints green, Ints blue, uint8_t* target,
                                         bool stream)
    {
        const __m128i alpha_red =
            _mm_or_si128(_mm_set1_epi32(PF_MAX_CHAN16), _mm_slli_epi32(red, HIGH_HALF));
        const __m128i green_blue = _mm_or_si128(green, _mm_slli_epi32(blue, HIGH_HALF));
        Put(target, _mm_unpacklo_epi32(alpha_red, green_blue), stream);
        Put(target + VECTOR_BYTES, _mm_unpackhi_epi32(alpha_red, green_blue), stream);
    }

  private:
    SSE2_INLINE static void Put(uint8_t* target, __m128i pixels, bool stream)
    {
        if (stream) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(target), pixels);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target), pixels);
        }
    }
};

} // namespace tool::x86
