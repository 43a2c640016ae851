// The scalar reference of the tone mapping: a pixel at a time, each step as
// the vector levels take it.
#include "gamut_mapping.h"
#include "host_interface.h"
#include "tone_mapping.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace tool {

namespace {

float FloatAt(const uint8_t* plane, unsigned x)
{
    float value = 0.0f;
    std::memcpy(&value, plane + x * sizeof(float), sizeof value);
    return value;
}

// The layer's level of a value of SDR light: past 1.0 white, darker than
// ENCODING_DARKEST (or a NaN) as ENCODING_DARKEST, whose level is 0.03.
float Level(const PowerCurve& encoding, float light)
{
    return encoding(Least(Most(light, ENCODING_DARKEST), 1.0f));
}

// Rounded to nearest, even at a tie.
uint8_t EightBit(const PowerCurve& encoding, float light)
{
    return static_cast<uint8_t>(std::lrint(Level(encoding, light)));
}

// Rounded to nearest; darker than ENCODING_DARKEST (or a NaN) black.
uint16_t SixteenBit(const PowerCurve& encoding, float light)
{
    if (!(light >= ENCODING_DARKEST)) {
        return 0;
    }
    return static_cast<uint16_t>(static_cast<int32_t>(Level(encoding, light) + 0.5f));
}

// One pixel of linear light into the layer's pixel at `target`.
void Encode(const ToneMapping& mapping, float red, float green, float blue, uint8_t* target)
{
    IntoBt709(red, green, blue);
    red = mapping.curve(red);
    green = mapping.curve(green);
    blue = mapping.curve(blue);
    if (mapping.depth == host::Depth::Eight) {
        const PF_Pixel pixel{PF_MAX_CHAN8, EightBit(mapping.encoding, red),
                             EightBit(mapping.encoding, green), EightBit(mapping.encoding, blue)};
        std::memcpy(target, &pixel, sizeof pixel);
        return;
    }
    const PF_Pixel16 pixel{PF_MAX_CHAN16, SixteenBit(mapping.encoding, red),
                           SixteenBit(mapping.encoding, green), SixteenBit(mapping.encoding, blue)};
    std::memcpy(target, &pixel, sizeof pixel);
}

} // namespace

void ToneMapRowScalar(const ToneMapping& mapping, const PlaneRows& rows, unsigned left,
                      unsigned right, const LightRows&, uint8_t* target)
{
    const auto pixel_bytes = static_cast<size_t>(host::PixelSize(mapping.depth));
    for (unsigned x = left; x < right; ++x, target += pixel_bytes) {
        float red = FloatAt(rows[0], x);
        float green = FloatAt(rows[1], x);
        float blue = FloatAt(rows[2], x);
        if (mapping.hlg != nullptr) {
            red = HlgDisplayLight::SceneLight(red);
            green = HlgDisplayLight::SceneLight(green);
            blue = HlgDisplayLight::SceneLight(blue);
            mapping.hlg->Display(red, green, blue);
        } else {
            mapping.pq->Display(red, green, blue);
        }
        Encode(mapping, red, green, blue, target);
    }
}

} // namespace tool
