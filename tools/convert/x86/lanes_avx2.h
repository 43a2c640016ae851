// The AVX2 level's operations on eight floats (or eight 32-bit integers) at
// once, as the passes written for every level call them (row_blocks.h,
// tone_mapping_blocks.h), for processors with AVX2 and FMA. MulAdd is one
// fused multiply-add, as at the AVX-512 level, so that the two levels make
// the same pixels.
#pragma once

#include "float_layout.h"
#include "host_interface.h"

#include <immintrin.h>

#include <array>
#include <cstdint>

#define AVX2_INLINE [[gnu::target("avx2,fma"), gnu::always_inline]] inline

namespace tool::x86 {

struct Avx2Lanes {
    static constexpr unsigned WIDTH = 8;
    static constexpr size_t VECTOR_BYTES = sizeof(__m256);
    using Floats = __m256;
    using Ints = __m256i;
    using Mask = __m256;

    AVX2_INLINE static Floats Load(const float* from) { return _mm256_loadu_ps(from); }
    AVX2_INLINE static void Store(float* to, Floats value) { _mm256_storeu_ps(to, value); }
    AVX2_INLINE static Floats Set(float value) { return _mm256_set1_ps(value); }
    AVX2_INLINE static Floats Zero() { return _mm256_setzero_ps(); }

    AVX2_INLINE static Floats Add(Floats a, Floats b) { return _mm256_add_ps(a, b); }
    AVX2_INLINE static Floats Sub(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
    AVX2_INLINE static Floats Mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
    AVX2_INLINE static Floats Div(Floats a, Floats b) { return _mm256_div_ps(a, b); }
    AVX2_INLINE static Floats MulAdd(Floats a, Floats b, Floats c)
    {
        return _mm256_fmadd_ps(a, b, c);
    }
    // a where a < b (a > b), else b: b when either is a NaN.
    AVX2_INLINE static Floats Min(Floats a, Floats b) { return _mm256_min_ps(a, b); }
    AVX2_INLINE static Floats Max(Floats a, Floats b) { return _mm256_max_ps(a, b); }

    // Comparisons, false where either is a NaN.
    AVX2_INLINE static Mask Below(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    AVX2_INLINE static Mask AtMost(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
    AVX2_INLINE static Mask AtLeast(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
    AVX2_INLINE static Mask Above(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    AVX2_INLINE static Mask Either(Mask a, Mask b) { return _mm256_or_ps(a, b); }
    AVX2_INLINE static bool Any(Mask mask) { return _mm256_movemask_ps(mask) != 0; }
    AVX2_INLINE static Floats Select(Mask mask, Floats yes, Floats no)
    {
        return _mm256_blendv_ps(no, yes, mask);
    }

    // To whole numbers: rounded to nearest (even at a tie), or toward 0.
    AVX2_INLINE static Ints Round(Floats value) { return _mm256_cvtps_epi32(value); }
    AVX2_INLINE static Ints Truncate(Floats value) { return _mm256_cvttps_epi32(value); }
    AVX2_INLINE static Ints ZeroUnless(Mask mask, Ints value)
    {
        return _mm256_and_si256(_mm256_castps_si256(mask), value);
    }
    // The nearest whole number (even at a tie).
    AVX2_INLINE static Floats Nearest(Floats value)
    {
        return _mm256_round_ps(value, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    // 2^whole, for whole numbers from -126 to 127.
    AVX2_INLINE static Floats Pow2(Floats whole)
    {
        return _mm256_castsi256_ps(_mm256_slli_epi32(
            _mm256_add_epi32(_mm256_cvttps_epi32(whole), _mm256_set1_epi32(EXPONENT_BIAS)),
            MANTISSA_BITS));
    }
    // Of positive floats: the exponent field, and the mantissa in [1, 2).
    AVX2_INLINE static Ints ExponentField(Floats value)
    {
        return _mm256_srli_epi32(_mm256_castps_si256(value), MANTISSA_BITS);
    }
    AVX2_INLINE static Floats Mantissa(Floats value)
    {
        return _mm256_castsi256_ps(_mm256_or_si256(
            _mm256_and_si256(_mm256_castps_si256(value), _mm256_set1_epi32(MANTISSA_MASK)),
            _mm256_set1_epi32(ONE_BITS)));
    }

    // 32 values in four registers, picked by the low 5 bits of each lane's
    // index: the low 3 bits by a permute of each register, bits 3 and 4 by
    // blends, which take the lanes whose sign bit is set.
    class Table {
      public:
        AVX2_INLINE explicit Table(const std::array<float, 32>& values)
            : first_(_mm256_loadu_ps(values.data())),
              second_(_mm256_loadu_ps(values.data() + WIDTH)),
              third_(_mm256_loadu_ps(values.data() + 2 * WIDTH)),
              fourth_(_mm256_loadu_ps(values.data() + 3 * WIDTH))
        {
        }
        AVX2_INLINE Floats Pick(Ints indices) const
        {
            const __m256 bit3 = _mm256_castsi256_ps(_mm256_slli_epi32(indices, 28));
            const __m256 bit4 = _mm256_castsi256_ps(_mm256_slli_epi32(indices, 27));
            const __m256 low = _mm256_blendv_ps(_mm256_permutevar8x32_ps(first_, indices),
                                                _mm256_permutevar8x32_ps(second_, indices), bit3);
            const __m256 high = _mm256_blendv_ps(_mm256_permutevar8x32_ps(third_, indices),
                                                 _mm256_permutevar8x32_ps(fourth_, indices), bit3);
            return _mm256_blendv_ps(low, high, bit4);
        }

      private:
        __m256 first_; // values 0 to 7, 8 to 15, 16 to 23 and 24 to 31
        __m256 second_;
        __m256 third_;
        __m256 fourth_;
    };

    // The top 8 of 32 values (slots 24 to 31, PowerCurve::TOP_SLOT), for
    // indices whose low 5 bits pick one of them: one permute.
    class TopTable {
      public:
        AVX2_INLINE explicit TopTable(const std::array<float, 32>& values)
            : top_(_mm256_loadu_ps(values.data() + 3 * WIDTH))
        {
        }
        AVX2_INLINE Floats Pick(Ints indices) const
        {
            return _mm256_permutevar8x32_ps(top_, indices);
        }

      private:
        __m256 top_; // values 24 to 31
    };

    // Each lane's element of `table` and the one after it, read as pairs
    // from memory and parted: on many processors faster than two gathers.
    AVX2_INLINE static void GatherPairs(const float* table, Ints indices, Floats& first,
                                        Floats& second)
    {
        // two indices at a time, as 64-bit words, the lower one first
        const __m128i lower = _mm256_castsi256_si128(indices);
        const __m128i upper = _mm256_extracti128_si256(indices, 1);
        const __m128 zero = _mm_setzero_ps();
        const auto pairs = [table, zero](uint64_t two) {
            const auto* low = reinterpret_cast<const __m64*>(table + static_cast<uint32_t>(two));
            const auto* high = reinterpret_cast<const __m64*>(table + (two >> 32));
            return _mm_loadh_pi(_mm_loadl_pi(zero, low), high);
        };
        const __m256 low = _mm256_set_m128(pairs(static_cast<uint64_t>(_mm_cvtsi128_si64(upper))),
                                           pairs(static_cast<uint64_t>(_mm_cvtsi128_si64(lower))));
        const __m256 high =
            _mm256_set_m128(pairs(static_cast<uint64_t>(_mm_extract_epi64(upper, 1))),
                            pairs(static_cast<uint64_t>(_mm_extract_epi64(lower, 1))));
        first = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        second = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
    }
    AVX2_INLINE static Floats FromInts(Ints value) { return _mm256_cvtepi32_ps(value); }

    // WIDTH bytes from `from` on, each a 32-bit lane.
    AVX2_INLINE static Ints LoadBytes(const uint8_t* from)
    {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)));
    }
    // The host's widening of 8-bit values, (v·32768 + 127) / 255, which for
    // every v in 0..255 equals (v·257 + 1) / 2 rounded down.
    AVX2_INLINE static Ints Widen(Ints value)
    {
        const __m256i doubled = _mm256_add_epi32(_mm256_slli_epi32(value, 8), value);
        return _mm256_srli_epi32(_mm256_add_epi32(doubled, _mm256_set1_epi32(1)), 1);
    }

    // WIDTH opaque pixels from each channel's levels (0..255, or 0..32768),
    // at `target`; past the caches when `stream` (target aligned).
    AVX2_INLINE static void WriteEight(Ints red, Ints green, Ints blue, uint8_t* target,
                                       bool stream)
    {
        const __m256i alpha_red =
            _mm256_or_si256(_mm256_set1_epi32(PF_MAX_CHAN8), _mm256_slli_epi32(red, RED_SHIFT));
        const __m256i green_blue = _mm256_or_si256(_mm256_slli_epi32(green, GREEN_SHIFT),
                                                   _mm256_slli_epi32(blue, BLUE_SHIFT));
        Put(target, _mm256_or_si256(alpha_red, green_blue), stream);
    }
    AVX2_INLINE static void WriteSixteen(Ints red, Ints green, Ints blue, uint8_t* target,
                                         bool stream)
    {
        const __m256i alpha_red =
            _mm256_or_si256(_mm256_set1_epi32(PF_MAX_CHAN16), _mm256_slli_epi32(red, HIGH_HALF));
        const __m256i green_blue = _mm256_or_si256(green, _mm256_slli_epi32(blue, HIGH_HALF));
        // pixels 0, 1 | 4, 5 and 2, 3 | 6, 7
        const __m256i low = _mm256_unpacklo_epi32(alpha_red, green_blue);
        const __m256i high = _mm256_unpackhi_epi32(alpha_red, green_blue);
        Put(target, _mm256_permute2x128_si256(low, high, 0x20), stream);
        Put(target + VECTOR_BYTES, _mm256_permute2x128_si256(low, high, 0x31), stream);
    }

  private:
    AVX2_INLINE static void Put(uint8_t* target, __m256i pixels, bool stream)
    {
        if (stream) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(target), pixels);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), pixels);
        }
    }
};

} // namespace tool::x86
