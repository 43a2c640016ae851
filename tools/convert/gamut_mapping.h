// Colours outside BT.709, which BT.2020 footage can hold, brought inside it
// in linear light: a pixel with a negative channel is desaturated toward the
// grey of its own luminance just until that channel reaches 0, so that it
// keeps its luminance and its hue and loses only the saturation that BT.709
// cannot show. (Clipping the channel instead would brighten it and shift
// its hue.)
#pragma once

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
    const float saturation = luminance / (luminance - least); // the least channel lands on 0
    red = luminance + saturation * (red - luminance);
    green = luminance + saturation * (green - luminance);
    blue = luminance + saturation * (blue - luminance);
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
    const __m128 saturation = _mm_div_ps(luminance, _mm_sub_ps(luminance, least));
    const __m128 lit = _mm_cmpgt_ps(luminance, zero);
    const auto into = [&](__m128 channel) {
        const __m128 desaturated =
            _mm_add_ps(luminance, _mm_mul_ps(saturation, _mm_sub_ps(channel, luminance)));
        const __m128 mapped = _mm_and_ps(lit, desaturated); // black where not lit
        return _mm_or_ps(_mm_and_ps(outside, mapped), _mm_andnot_ps(outside, channel));
    };
    red = into(red);
    green = into(green);
    blue = into(blue);
}

#endif

} // namespace tool
