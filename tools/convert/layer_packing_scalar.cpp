// The scalar reference of the packing: a pixel at a time.
#include "float_steps.h"
#include "host_interface.h"
#include "layer_packing.h"
#include "srgb_decoding.h"
#include "world.h"

#include <cstring>

namespace tool {

namespace {

// Indices into PlaneRows, which has no alpha; the packed pixel puts alpha first, so red is plane 0
// but the pixel's second channel.
constexpr size_t RED = 0;
constexpr size_t GREEN = 1;
constexpr size_t BLUE = 2;

// 0..1 to the host's 0..32768, rounded to nearest; values outside clip, a
// NaN is 0 (Most's, as the processor's max gives it).
uint16_t FloatToHost16(float value)
{
    const float clipped = Least(Most(value, 0.0f), 1.0f);
    // The value is not negative here, so adding 0.5 and truncating rounds to nearest: 0.3 gives
    // 9830.4, then 9830.9, then 9830. At 1.0 the sum is 32768.5, which truncates to 32768 and
    // still fits 16 bits.
    return static_cast<uint16_t>(static_cast<int32_t>(clipped * float{PF_MAX_CHAN16} + 0.5f));
}

float FloatAt(const uint8_t* plane, unsigned x)
{
    float value = 0.0f;
    // Copying the bytes reads a float from a byte pointer without breaking aliasing rules or
    // needing alignment.
    std::memcpy(&value, plane + x * sizeof(float), sizeof value);
    return value;
}

template <typename Pixel> void Store(uint8_t* target, const Pixel& pixel)
{
    std::memcpy(target, &pixel, sizeof pixel);
}

} // namespace

void PackEightScalar(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    // The planes are indexed by x from the row's start, while `target` already points at the pixel
    // for `left`. An empty range writes nothing.
    for (unsigned x = left; x < right; ++x, target += sizeof(PF_Pixel)) {
        Store(target, PF_Pixel{PF_MAX_CHAN8, planes[RED][x], planes[GREEN][x], planes[BLUE][x]});
    }
}

void PackWidenedScalar(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    for (unsigned x = left; x < right; ++x, target += sizeof(PF_Pixel16)) {
        Store(target,
              PF_Pixel16{PF_MAX_CHAN16, host::Widen8To16(planes[RED][x]),
                         host::Widen8To16(planes[GREEN][x]), host::Widen8To16(planes[BLUE][x])});
    }
}

void PackFloatScalar(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    for (unsigned x = left; x < right; ++x, target += sizeof(PF_Pixel16)) {
        Store(target, PF_Pixel16{PF_MAX_CHAN16, FloatToHost16(FloatAt(planes[RED], x)),
                                 FloatToHost16(FloatAt(planes[GREEN], x)),
                                 FloatToHost16(FloatAt(planes[BLUE], x))});
    }
}

void PackLinearizedScalar(const PowerCurve& curve, const PlaneRows& planes, unsigned left,
                          unsigned right, uint8_t* target)
{
    const auto level = [&curve, &planes](size_t plane, unsigned x) {
        // Decoding comes before clipping, so it is the linear value that is held to 0..1, and the
        // rounding is the same as in PackFloatScalar.
        return FloatToHost16(SrgbDecoded(curve, FloatAt(planes[plane], x)));
    };
    for (unsigned x = left; x < right; ++x, target += sizeof(PF_Pixel16)) {
        Store(target, PF_Pixel16{PF_MAX_CHAN16, level(RED, x), level(GREEN, x), level(BLUE, x)});
    }
}

} // namespace tool
