#include "hdr_to_sdr_avx512.h"

#include "gamut_mapping.h"
#include "hlg_display_light_avx512.h"
#include "host_interface.h"
#include "pixel_writing_avx512.h"
#include "power_curve_avx512.h"
#include "vector_passes.h"

namespace tool {

namespace {

// BT.709's transfer as BT.1886 displays decode it: their gamma 2.4 undone.
constexpr double INVERSE_DISPLAY_GAMMA = 1.0 / 2.4;
// The degree of its mantissa's power: within 0.04 of a level at 8 bits,
// 0.08 at 16.
constexpr int EIGHT_BIT_DEGREE = 3;
constexpr int SIXTEEN_BIT_DEGREE = 5;

constexpr int DegreeFor(host::Depth depth)
{
    return depth == host::Depth::Eight ? EIGHT_BIT_DEGREE : SIXTEEN_BIT_DEGREE;
}

} // namespace

PowerCurve EncodingCurve(host::Depth depth)
{
    const double white = depth == host::Depth::Eight ? PF_MAX_CHAN8 : PF_MAX_CHAN16;
    return {INVERSE_DISPLAY_GAMMA, white, ENCODING_DARKEST, DegreeFor(depth)};
}

#ifdef TOOL_VECTOR_PASSES

namespace {

using avx512::LanesFrom;
using avx512::SIXTEEN;

constexpr float DARKEST = PowerCurve::OctaveStart(ENCODING_DARKEST);

// Light of pixels x to x + 15 of a row of floats, those of `lanes` (others 0).
AVX512_INLINE __m512 LoadLight(const float* row, unsigned x, __mmask16 lanes)
{
    return _mm512_maskz_loadu_ps(lanes, row + x);
}

AVX512_INLINE __m512 LoadLight(const uint8_t* row, unsigned x, __mmask16 lanes)
{
    return LoadLight(reinterpret_cast<const float*>(row), x, lanes);
}

AVX512_INLINE void PutLight(const LightRows& light, unsigned x, __mmask16 lanes, __m512 red,
                            __m512 green, __m512 blue)
{
    _mm512_mask_storeu_ps(light[0] + x, lanes, red);
    _mm512_mask_storeu_ps(light[1] + x, lanes, green);
    _mm512_mask_storeu_ps(light[2] + x, lanes, blue);
}

// Rows of linear light into the layer's SDR pixels of DEPTH, a block at a
// time for WriteRow: brought inside BT.709, past the knee onto the tone
// curve, and by BT.709's transfer.
template <host::Depth DEPTH> struct Encoder {
    const PlaneRows& light;
    const avx512::MobiusLanes curve;
    const avx512::PowerLanes<DegreeFor(DEPTH)> encoding;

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

    // Pixels x to x + 15 of the light, those of `lanes`, into the pixels at
    // `target`.
    AVX512_INLINE void operator()(unsigned x, __mmask16 lanes, uint8_t* target, bool stream) const
    {
        __m512 red = LoadLight(light[0], x, lanes);
        __m512 green = LoadLight(light[1], x, lanes);
        __m512 blue = LoadLight(light[2], x, lanes);
        IntoBt709(red, green, blue);
        const __m512 most = _mm512_max_ps(_mm512_max_ps(red, green), blue);
        if (_mm512_cmp_ps_mask(most, curve.knee(), _CMP_GT_OQ) != 0) {
            red = curve(red);
            green = curve(green);
            blue = curve(blue);
        }
        if constexpr (DEPTH == host::Depth::Eight) {
            avx512::WriteEight(EightBit(red), EightBit(green), EightBit(blue), target, stream);
        } else {
            avx512::WriteSixteen(SixteenBit(red), SixteenBit(green), SixteenBit(blue), target,
                                 stream);
        }
    }
};

template <host::Depth DEPTH>
AVX512_INLINE void EncodeRowAt(const PlaneRows& light, unsigned left, unsigned right,
                               const MobiusCurve& curve, const PowerCurve& encoding,
                               uint8_t* target)
{
    const Encoder<DEPTH> encoder{light, avx512::MobiusLanes(curve),
                                 avx512::PowerLanes<DegreeFor(DEPTH)>(encoding)};
    avx512::WriteRow(left, right, static_cast<size_t>(host::PixelSize(DEPTH)), target, encoder);
}

AVX512 void EncodeRow(const PlaneRows& light, unsigned left, unsigned right,
                      const MobiusCurve& curve, const SdrEncoding& encoding, uint8_t* target)
{
    if (encoding.depth == host::Depth::Eight) {
        EncodeRowAt<host::Depth::Eight>(light, left, right, curve, encoding.curve, target);
    } else {
        EncodeRowAt<host::Depth::Sixteen>(light, left, right, curve, encoding.curve, target);
    }
}

// Scene light of HLG's signal, the three planes side by side.
struct SceneStep {
    const PlaneRows& signal;
    const LightRows& scene;

    AVX512_INLINE void operator()(unsigned x, __mmask16 lanes) const
    {
        PutLight(scene, x, lanes, avx512::HlgLight::SceneAt(signal[0], x, lanes),
                 avx512::HlgLight::SceneAt(signal[1], x, lanes),
                 avx512::HlgLight::SceneAt(signal[2], x, lanes));
    }
};

// Scene light made display light, in place.
struct DisplayStep {
    const avx512::HlgLight& hlg;
    const LightRows& light;

    AVX512_INLINE void operator()(unsigned x, __mmask16 lanes) const
    {
        __m512 red = LoadLight(light[0], x, lanes);
        __m512 green = LoadLight(light[1], x, lanes);
        __m512 blue = LoadLight(light[2], x, lanes);
        hlg.Display(red, green, blue);
        PutLight(light, x, lanes, red, green, blue);
    }
};

// `step` for each block of sixteen pixels from left to right - 1, the last
// with the lanes left of `right`.
template <class Step> AVX512_INLINE void ForBlocks(unsigned left, unsigned right, const Step& step)
{
    unsigned x = left;
    for (; x + SIXTEEN <= right; x += SIXTEEN) {
        step(x, avx512::ALL_LANES);
    }
    if (x < right) {
        step(x, LanesFrom(x, right));
    }
}

AVX512 void HlgRow(const HlgDisplayLight& hlg, const PlaneRows& signal, unsigned left,
                   unsigned right, const MobiusCurve& curve, const SdrEncoding& encoding,
                   const LightRows& light, uint8_t* target)
{
    ForBlocks(left, right, SceneStep{signal, light});
    const avx512::HlgLight display(hlg);
    ForBlocks(left, right, DisplayStep{display, light});
    EncodeRow({reinterpret_cast<const uint8_t*>(light[0]),
               reinterpret_cast<const uint8_t*>(light[1]),
               reinterpret_cast<const uint8_t*>(light[2])},
              left, right, curve, encoding, target);
}

} // namespace

void ToneMapLinearAvx512(const PlaneRows& light, unsigned left, unsigned right,
                         const MobiusCurve& curve, const SdrEncoding& encoding, uint8_t* target)
{
    EncodeRow(light, left, right, curve, encoding, target);
}

void ToneMapHlgAvx512(const HlgDisplayLight& hlg, const PlaneRows& signal, unsigned left,
                      unsigned right, const MobiusCurve& curve, const SdrEncoding& encoding,
                      const LightRows& light, uint8_t* target)
{
    HlgRow(hlg, signal, left, right, curve, encoding, light, target);
}

#endif

} // namespace tool
