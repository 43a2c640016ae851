// Colours outside BT.709, which BT.2020 footage can hold, brought inside it
// in linear light: a pixel with a negative channel is desaturated toward the
// grey of its own luminance just until that channel reaches 0, so that it
// keeps its luminance and its hue and loses only the saturation that BT.709
// cannot show. (Clipping the channel instead would brighten it and shift
// its hue.)
#pragma once

#include "vector_passes.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tool {

// BT.709's luminance weights of red, green and blue.
inline constexpr float BT709_RED_WEIGHT = 0.2126f;
inline constexpr float BT709_GREEN_WEIGHT = 0.7152f;
inline constexpr float BT709_BLUE_WEIGHT = 0.0722f;

inline void IntoBt709(float& red, float& green, float& blue)
{
    const float least = std::min({red, green, blue});
    if (least >= 0.0f) {
        return;
    }
    const float luminance =
        BT709_RED_WEIGHT * red + BT709_GREEN_WEIGHT * green + BT709_BLUE_WEIGHT * blue;
    if (luminance <= 0.0f) {
        red = green = blue = 0.0f;
        return;
    }
    // luminance + saturation·(channel - luminance), with saturation
    // luminance / (luminance - least), is saturation·(channel - least): the
    // least channel lands on 0 exactly, not on a rounding error of the
    // luminance, which BT.709's steep transfer near black would make a
    // visible level.
    const float saturation = luminance / (luminance - least);
    red = saturation * (red - least);
    green = saturation * (green - least);
    blue = saturation * (blue - least);
}

#ifdef __SSE2__

// The same for four pixels at once.
inline void IntoBt709(__m128& red, __m128& green, __m128& blue)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 least = _mm_min_ps(_mm_min_ps(red, green), blue);
    const __m128 outside = _mm_cmplt_ps(least, zero);
    if (_mm_movemask_ps(outside) == 0) {
        return;
    }
    const __m128 luminance =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(BT709_RED_WEIGHT), red),
                              _mm_mul_ps(_mm_set1_ps(BT709_GREEN_WEIGHT), green)),
                   _mm_mul_ps(_mm_set1_ps(BT709_BLUE_WEIGHT), blue));
    // Pixels inside divide by what may be 0; their quotient is not used.
    // Unlit pixels (luminance 0 or less) are black.
    const __m128 saturation = _mm_and_ps(_mm_cmpgt_ps(luminance, zero),
                                         _mm_div_ps(luminance, _mm_sub_ps(luminance, least)));
    const auto into = [&](__m128 channel) {
        const __m128 desaturated = _mm_mul_ps(saturation, _mm_sub_ps(channel, least));
        return _mm_or_ps(_mm_and_ps(outside, desaturated), _mm_andnot_ps(outside, channel));
    };
    red = into(red);
    green = into(green);
    blue = into(blue);
}

#endif

#ifdef TOOL_VECTOR_PASSES

// The same for sixteen pixels at once, where unlit pixels come out 0 or
// less (black, for the encoding that follows, which takes what is not
// above 0 as black). Most blocks of a picture in BT.2020 have a pixel just
// outside BT.709, so this runs for most; its division goes to the
// processor's divider, a unit of its own, which leaves the multiply-add
// units that the rest of the pass keeps busy free (a reciprocal estimate
// and a step of Newton's method would take three of their instructions).
AVX512_INLINE void IntoBt709(__m512& red, __m512& green, __m512& blue)
{
    const __m512 least = _mm512_min_ps(_mm512_min_ps(red, green), blue);
    const __mmask16 outside = _mm512_cmp_ps_mask(least, _mm512_setzero_ps(), _CMP_LT_OQ);
    if (outside == 0) {
        return;
    }
    const __m512 luminance =
        _mm512_fmadd_ps(_mm512_set1_ps(BT709_RED_WEIGHT), red,
                        _mm512_fmadd_ps(_mm512_set1_ps(BT709_GREEN_WEIGHT), green,
                                        _mm512_mul_ps(_mm512_set1_ps(BT709_BLUE_WEIGHT), blue)));
    const __m512 saturation =
        _mm512_maskz_div_ps(outside, luminance, _mm512_sub_ps(luminance, least));
    red = _mm512_mask_mul_ps(red, outside, saturation, _mm512_sub_ps(red, least));
    green = _mm512_mask_mul_ps(green, outside, saturation, _mm512_sub_ps(green, least));
    blue = _mm512_mask_mul_ps(blue, outside, saturation, _mm512_sub_ps(blue, least));
}

#endif

} // namespace tool
