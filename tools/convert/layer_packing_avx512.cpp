#include "layer_packing_avx512.h"

#include "pixel_writing_avx512.h"

namespace tool {

#ifdef TOOL_VECTOR_PASSES

namespace {

// Sixteen floats from x on, those of `lanes` (others 0), clipped to 0..1,
// scaled to 0..32768 and rounded to nearest, as PackFloat does.
AVX512_INLINE __m512i Levels(const uint8_t* plane, unsigned x, __mmask16 lanes)
{
    const __m512 value = _mm512_maskz_loadu_ps(lanes, reinterpret_cast<const float*>(plane) + x);
    // max first, so that a NaN becomes 0
    const __m512 clipped =
        _mm512_min_ps(_mm512_max_ps(value, _mm512_setzero_ps()), _mm512_set1_ps(1.0f));
    return _mm512_cvttps_epi32(
        _mm512_add_ps(_mm512_mul_ps(clipped, _mm512_set1_ps(PF_MAX_CHAN16)), _mm512_set1_ps(0.5f)));
}

struct FloatBlock {
    const PlaneRows& planes;

    AVX512_INLINE void operator()(unsigned x, __mmask16 lanes, uint8_t* target, bool stream) const
    {
        avx512::WriteSixteen(Levels(planes[0], x, lanes), Levels(planes[1], x, lanes),
                             Levels(planes[2], x, lanes), target, stream);
    }
};

AVX512 void FloatRow(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    avx512::WriteRow(left, right, sizeof(PF_Pixel16), target, FloatBlock{planes});
}

} // namespace

void PackFloatAvx512(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    FloatRow(planes, left, right, target);
}

#endif

} // namespace tool
