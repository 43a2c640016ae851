// The AVX-512 level's operations on sixteen floats (or sixteen 32-bit
// integers) at once, as the passes written for every level call them
// (row_blocks.h, tone_mapping_blocks.h), for processors with AVX-512 F, BW,
// DQ and VL. Every operation gives what the AVX2 level's does, lane for
// lane: the two levels make the same pixels.
#pragma once

#include "float_layout.h"
#include "host_interface.h"

#include <immintrin.h>

#include <array>
#include <cstdint>

#define AVX512_INLINE                                                                              \
    [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl,avx2,fma"), gnu::always_inline]] inline

namespace tool::x86 {

struct Avx512Lanes {
    static constexpr unsigned WIDTH = 16;
    static constexpr size_t VECTOR_BYTES = sizeof(__m512);
    using Floats = __m512;
    using Ints = __m512i;
    using Mask = __mmask16;

    AVX512_INLINE static Floats Load(const float* from) { return _mm512_loadu_ps(from); }
    AVX512_INLINE static void Store(float* to, Floats value) { _mm512_storeu_ps(to, value); }
    AVX512_INLINE static Floats Set(float value) { return _mm512_set1_ps(value); }
    AVX512_INLINE static Floats Zero() { return _mm512_setzero_ps(); }

    AVX512_INLINE static Floats Add(Floats a, Floats b) { return _mm512_add_ps(a, b); }
    AVX512_INLINE static Floats Sub(Floats a, Floats b) { return _mm512_sub_ps(a, b); }
    AVX512_INLINE static Floats Mul(Floats a, Floats b) { return _mm512_mul_ps(a, b); }
    AVX512_INLINE static Floats Div(Floats a, Floats b) { return _mm512_div_ps(a, b); }
    AVX512_INLINE static Floats MulAdd(Floats a, Floats b, Floats c)
    {
        return _mm512_fmadd_ps(a, b, c);
    }
    // a where a < b (a > b), else b: b when either is a NaN.
    AVX512_INLINE static Floats Min(Floats a, Floats b) { return _mm512_min_ps(a, b); }
    AVX512_INLINE static Floats Max(Floats a, Floats b) { return _mm512_max_ps(a, b); }

    // Comparisons, false where either is a NaN.
    AVX512_INLINE static Mask Below(Floats a, Floats b)
    {
        return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ);
    }
    AVX512_INLINE static Mask AtMost(Floats a, Floats b)
    {
        return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ);
    }
    AVX512_INLINE static Mask AtLeast(Floats a, Floats b)
    {
        return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ);
    }
    AVX512_INLINE static Mask Above(Floats a, Floats b)
    {
        return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ);
    }
    AVX512_INLINE static Mask Either(Mask a, Mask b) { return static_cast<Mask>(a | b); }
    AVX512_INLINE static bool Any(Mask mask) { return mask != 0; }
    AVX512_INLINE static Floats Select(Mask mask, Floats yes, Floats no)
    {
        return _mm512_mask_mov_ps(no, mask, yes);
    }

    // To whole numbers: rounded to nearest (even at a tie), or toward 0.
    AVX512_INLINE static Ints Round(Floats value) { return _mm512_cvtps_epi32(value); }
    AVX512_INLINE static Ints Truncate(Floats value) { return _mm512_cvttps_epi32(value); }
    AVX512_INLINE static Ints ZeroUnless(Mask mask, Ints value)
    {
        return _mm512_maskz_mov_epi32(mask, value);
    }
    // The nearest whole number (even at a tie).
    AVX512_INLINE static Floats Nearest(Floats value)
    {
        return _mm512_roundscale_ps(value, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    // 2^whole, for whole numbers from -126 to 127.
    AVX512_INLINE static Floats Pow2(Floats whole)
    {
        return _mm512_castsi512_ps(_mm512_slli_epi32(
            _mm512_add_epi32(_mm512_cvttps_epi32(whole), _mm512_set1_epi32(EXPONENT_BIAS)),
            MANTISSA_BITS));
    }
    // Of positive floats: the exponent field, and the mantissa in [1, 2).
    AVX512_INLINE static Ints ExponentField(Floats value)
    {
        return _mm512_srli_epi32(_mm512_castps_si512(value), MANTISSA_BITS);
    }
    AVX512_INLINE static Floats Mantissa(Floats value)
    {
        return _mm512_getmant_ps(value, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
    }

    // 32 values in two registers, picked by the low 5 bits of each lane's
    // index in one permute.
    class Table {
      public:
        AVX512_INLINE explicit Table(const std::array<float, 32>& values)
            : low_(_mm512_loadu_ps(values.data())), high_(_mm512_loadu_ps(values.data() + WIDTH))
        {
        }
        AVX512_INLINE Floats Pick(Ints indices) const
        {
            return _mm512_permutex2var_ps(low_, indices, high_);
        }

      private:
        __m512 low_;
        __m512 high_;
    };

    // The top 8 of 32 values (slots 24 to 31, PowerCurve::TOP_SLOT), for
    // indices whose low 5 bits pick one of them: one permute of the top 16.
    class TopTable {
      public:
        AVX512_INLINE explicit TopTable(const std::array<float, 32>& values)
            : high_(_mm512_loadu_ps(values.data() + WIDTH))
        {
        }
        AVX512_INLINE Floats Pick(Ints indices) const
        {
            return _mm512_permutexvar_ps(indices, high_);
        }

      private:
        __m512 high_; // values 16 to 31
    };

    // Each lane's element of `table` and the one after it.
    AVX512_INLINE static void GatherPairs(const float* table, Ints indices, Floats& first,
                                          Floats& second)
    {
        first = _mm512_i32gather_ps(indices, table, sizeof(float));
        second = _mm512_i32gather_ps(_mm512_add_epi32(indices, _mm512_set1_epi32(1)), table,
                                     sizeof(float));
    }
    AVX512_INLINE static Floats FromInts(Ints value) { return _mm512_cvtepi32_ps(value); }

    // WIDTH bytes from `from` on, each a 32-bit lane.
    AVX512_INLINE static Ints LoadBytes(const uint8_t* from)
    {
        return _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    }
    // The host's widening of 8-bit values, (v·32768 + 127) / 255, which for
    // every v in 0..255 equals (v·257 + 1) / 2 rounded down.
    AVX512_INLINE static Ints Widen(Ints value)
    {
        const __m512i doubled = _mm512_add_epi32(_mm512_slli_epi32(value, 8), value);
        return _mm512_srli_epi32(_mm512_add_epi32(doubled, _mm512_set1_epi32(1)), 1);
    }

    // WIDTH opaque pixels from each channel's levels (0..255, or 0..32768),
    // at `target`; past the caches when `stream` (target aligned).
    AVX512_INLINE static void WriteEight(Ints red, Ints green, Ints blue, uint8_t* target,
                                         bool stream)
    {
        const __m512i alpha_red =
            _mm512_or_si512(_mm512_set1_epi32(PF_MAX_CHAN8), _mm512_slli_epi32(red, RED_SHIFT));
        const __m512i green_blue = _mm512_or_si512(_mm512_slli_epi32(green, GREEN_SHIFT),
                                                   _mm512_slli_epi32(blue, BLUE_SHIFT));
        Put(target, _mm512_or_si512(alpha_red, green_blue), stream);
    }
    AVX512_INLINE static void WriteSixteen(Ints red, Ints green, Ints blue, uint8_t* target,
                                           bool stream)
    {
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

  private:
    AVX512_INLINE static void Put(uint8_t* target, __m512i pixels, bool stream)
    {
        if (stream) {
            _mm512_stream_si512(reinterpret_cast<__m512i*>(target), pixels);
        } else {
            _mm512_storeu_si512(target, pixels);
        }
    }
};

} // namespace tool::x86
