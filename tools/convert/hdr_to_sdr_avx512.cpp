#include "hdr_to_sdr_avx512.h"

#include "gamut_mapping.h"
#include "hlg_display_light_avx512.h"
#include "host_interface.h"
#include "segmented_curve_avx512.h"
#include "vector_passes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tool {

namespace {

// BT.709's transfer as BT.1886 displays decode it: their gamma 2.4 undone.
constexpr double INVERSE_DISPLAY_GAMMA = 1.0 / 2.4;

} // namespace

SegmentedCurve EncodingCurve(host::Depth depth)
{
    const double white = depth == host::Depth::Eight ? PF_MAX_CHAN8 : PF_MAX_CHAN16;
    return SegmentedCurve::ByOctaves(ENCODING_DARKEST, [white](double light) {
        return white * std::pow(light, INVERSE_DISPLAY_GAMMA);
    });
}

#ifdef TOOL_VECTOR_PASSES

namespace {

constexpr unsigned SIXTEEN = 16; // pixels a block
constexpr size_t VECTOR_BYTES = sizeof(__m512i);
constexpr size_t PLANES = 3;
constexpr float DARKEST = SegmentedCurve::OctaveStart(ENCODING_DARKEST);
constexpr int GREEN_SHIFT = 16; // within a 32-bit word
constexpr int RED_SHIFT_8 = 8;  // of an 8-bit pixel
constexpr int BLUE_SHIFT_8 = 24;

// Rows of linear light, as they are.
struct LinearLight {
    static constexpr size_t SAMPLE_BYTES = sizeof(float);

    AVX512_INLINE void Block(const PlaneRows& rows, unsigned x, __m512& red, __m512& green,
                             __m512& blue) const
    {
        red = _mm512_loadu_ps(reinterpret_cast<const float*>(rows[0]) + x);
        green = _mm512_loadu_ps(reinterpret_cast<const float*>(rows[1]) + x);
        blue = _mm512_loadu_ps(reinterpret_cast<const float*>(rows[2]) + x);
    }
};

AVX512_INLINE void Put(uint8_t* target, __m512i pixels, bool stream)
{
    if (stream) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(target), pixels);
    } else {
        _mm512_storeu_si512(target, pixels);
    }
}

template <class Light> struct Pass {
    const Light& light;
    const MobiusCurve& curve;
    const avx512::CurveLanes encoding;
    host::Depth depth;
    size_t pixel_bytes;

    // The layer's levels of sixteen values of light: past 1.0 is white,
    // darker than DARKEST as DARKEST (max first, so that a NaN is too).
    AVX512_INLINE __m512 Levels(__m512 light) const
    {
        return encoding(
            _mm512_min_ps(_mm512_max_ps(light, _mm512_set1_ps(DARKEST)), _mm512_set1_ps(1.0f)));
    }
    // Rounded to nearest, even at a tie, as zimg does. DARKEST's level,
    // 0.03, is 0 already.
    AVX512_INLINE __m512i EightBit(__m512 light) const { return _mm512_cvtps_epi32(Levels(light)); }
    // Rounded to nearest, as PackFloat does; darker than DARKEST black.
    AVX512_INLINE __m512i SixteenBit(__m512 light) const
    {
        const __mmask16 lit = _mm512_cmp_ps_mask(light, _mm512_set1_ps(DARKEST), _CMP_GE_OQ);
        return _mm512_cvttps_epi32(_mm512_maskz_add_ps(lit, Levels(light), _mm512_set1_ps(0.5f)));
    }

    // Sixteen opaque pixels of light at `target`: 64 bytes at 8 bits, 128 at 16.
    AVX512_INLINE void Write(__m512 red, __m512 green, __m512 blue, uint8_t* target,
                             bool stream) const
    {
        if (depth == host::Depth::Eight) {
            const __m512i alpha_red = _mm512_or_si512(
                _mm512_set1_epi32(PF_MAX_CHAN8), _mm512_slli_epi32(EightBit(red), RED_SHIFT_8));
            const __m512i green_blue =
                _mm512_or_si512(_mm512_slli_epi32(EightBit(green), GREEN_SHIFT),
                                _mm512_slli_epi32(EightBit(blue), BLUE_SHIFT_8));
            Put(target, _mm512_or_si512(alpha_red, green_blue), stream);
            return;
        }
        const __m512i alpha_red = _mm512_or_si512(_mm512_set1_epi32(PF_MAX_CHAN16),
                                                  _mm512_slli_epi32(SixteenBit(red), GREEN_SHIFT));
        const __m512i green_blue =
            _mm512_or_si512(SixteenBit(green), _mm512_slli_epi32(SixteenBit(blue), GREEN_SHIFT));
        // pixels 0, 1 | 4, 5 | 8, 9 | 12, 13 and 2, 3 | 6, 7 | 10, 11 | 14, 15
        const __m512i low = _mm512_unpacklo_epi32(alpha_red, green_blue);
        const __m512i high = _mm512_unpackhi_epi32(alpha_red, green_blue);
        const __m512i first = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
        const __m512i second = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
        Put(target, _mm512_permutex2var_epi64(low, first, high), stream);
        Put(target + VECTOR_BYTES, _mm512_permutex2var_epi64(low, second, high), stream);
    }

    // Pixels x to x + 15 of `rows` into the pixels at `target`.
    AVX512_INLINE void Block(const PlaneRows& rows, unsigned x, uint8_t* target, bool stream) const
    {
        __m512 red;
        __m512 green;
        __m512 blue;
        light.Block(rows, x, red, green, blue);
        IntoBt709(red, green, blue);
        const __m512 most = _mm512_max_ps(_mm512_max_ps(red, green), blue);
        if (_mm512_cmp_ps_mask(most, _mm512_set1_ps(curve.knee()), _CMP_GT_OQ) != 0) {
            red = curve(red);
            green = curve(green);
            blue = curve(blue);
        }
        Write(red, green, blue, target, stream);
    }

    // Pixels x to x + count - 1, fewer than sixteen, through copies of them.
    AVX512 void Part(const PlaneRows& rows, unsigned x, unsigned count, uint8_t* target) const
    {
        alignas(VECTOR_BYTES) std::array<std::array<uint8_t, SIXTEEN * sizeof(float)>, PLANES>
            samples{};
        PlaneRows copies{};
        for (size_t i = 0; i < PLANES; ++i) {
            std::memcpy(samples[i].data(), rows[i] + x * Light::SAMPLE_BYTES,
                        count * Light::SAMPLE_BYTES);
            copies[i] = samples[i].data();
        }
        alignas(VECTOR_BYTES) std::array<uint8_t, SIXTEEN * sizeof(PF_Pixel16)> pixels{};
        Block(copies, 0, pixels.data(), false);
        std::memcpy(target, pixels.data(), count * pixel_bytes);
    }

    // A row: the first pixels up to where the target is aligned for
    // streaming stores, if it can be, then blocks of sixteen, then the rest.
    AVX512 void Row(const PlaneRows& rows, unsigned left, unsigned right, uint8_t* target) const
    {
        unsigned x = left;
        const size_t misaligned = reinterpret_cast<uintptr_t>(target) % VECTOR_BYTES;
        const bool stream = misaligned % pixel_bytes == 0;
        if (stream && misaligned != 0) {
            const auto head = std::min(
                right - x, static_cast<unsigned>((VECTOR_BYTES - misaligned) / pixel_bytes));
            Part(rows, x, head, target);
            x += head;
            target += head * pixel_bytes;
        }
        for (; x + SIXTEEN <= right; x += SIXTEEN, target += SIXTEEN * pixel_bytes) {
            Block(rows, x, target, stream);
        }
        if (x < right) {
            Part(rows, x, right - x, target);
        }
    }
};

template <class Light>
AVX512 void ToneMapRow(const Light& light, const PlaneRows& rows, unsigned left, unsigned right,
                       const MobiusCurve& curve, const SdrEncoding& encoding, uint8_t* target)
{
    const Pass<Light> pass{light, curve, avx512::CurveLanes(encoding.curve), encoding.depth,
                           static_cast<size_t>(host::PixelSize(encoding.depth))};
    pass.Row(rows, left, right, target);
}

AVX512 void LinearRow(const PlaneRows& light, unsigned left, unsigned right,
                      const MobiusCurve& curve, const SdrEncoding& encoding, uint8_t* target)
{
    ToneMapRow(LinearLight(), light, left, right, curve, encoding, target);
}

AVX512 void HlgRow(const HlgDisplayLight& hlg, const PlaneRows& signal, unsigned left,
                   unsigned right, const MobiusCurve& curve, const SdrEncoding& encoding,
                   uint8_t* target)
{
    ToneMapRow(avx512::HlgLight(hlg), signal, left, right, curve, encoding, target);
}

} // namespace

void ToneMapLinearAvx512(const PlaneRows& light, unsigned left, unsigned right,
                         const MobiusCurve& curve, const SdrEncoding& encoding, uint8_t* target)
{
    LinearRow(light, left, right, curve, encoding, target);
}

void ToneMapHlgAvx512(const HlgDisplayLight& hlg, const PlaneRows& signal, unsigned left,
                      unsigned right, const MobiusCurve& curve, const SdrEncoding& encoding,
                      uint8_t* target)
{
    HlgRow(hlg, signal, left, right, curve, encoding, target);
}

#endif

} // namespace tool
