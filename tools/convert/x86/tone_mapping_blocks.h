// The tone mapping's steps (tone_mapping.h) for a block of lanes at a time,
// written once for every vector level: each operation the one the scalar
// reference (tone_mapping_scalar.cpp, hlg_display_light.cpp) takes, in the
// same order. A level's source includes this after its target pragma and
// instantiates it with its own lanes (lanes_*.h).
#pragma once

#include "gamut_mapping.h"
#include "hlg_display_light.h"
#include "host_interface.h"
#include "power_lanes.h"
#include "pq_display_light.h"
#include "row_blocks.h"
#include "tone_mapping.h"

#include <array>
#include <cstddef>
#include <utility>

namespace tool::x86 {

// A matrix of light for a block: each row a weighted sum of red, green and
// blue, weights in registers, as the scalar reference sums them.
template <class LANES> class MatrixLanes {
  public:
    using L = LANES;
    using Floats = typename L::Floats;
    struct Weights {
        Floats red;
        Floats green;
        Floats blue;
    };

    [[gnu::always_inline]] explicit MatrixLanes(const PrimariesMatrix& rows)
        : red_(Row(rows[0])), green_(Row(rows[1])), blue_(Row(rows[2]))
    {
    }

    [[gnu::always_inline]] static Floats Dot(const Weights& w, Floats r, Floats g, Floats b)
    {
        return L::MulAdd(w.red, r, L::MulAdd(w.green, g, L::Mul(w.blue, b)));
    }
    [[gnu::always_inline]] Floats Red(Floats r, Floats g, Floats b) const
    {
        return Dot(red_, r, g, b);
    }
    [[gnu::always_inline]] Floats Green(Floats r, Floats g, Floats b) const
    {
        return Dot(green_, r, g, b);
    }
    [[gnu::always_inline]] Floats Blue(Floats r, Floats g, Floats b) const
    {
        return Dot(blue_, r, g, b);
    }

  private:
    [[gnu::always_inline]] static Weights Row(const std::array<float, 3>& row)
    {
        return {L::Set(row[0]), L::Set(row[1]), L::Set(row[2])};
    }

    Weights red_;
    Weights green_;
    Weights blue_;
};

template <class LANES>
[[gnu::always_inline]] inline void
IntoBt709(typename LANES::Floats& red, typename LANES::Floats& green, typename LANES::Floats& blue)
{
    using L = LANES;
    const auto least = L::Min(L::Min(red, green), blue);
    const auto outside = L::Below(least, L::Zero());
    if (!L::Any(outside)) {
        return;
    }
    const auto luminance = L::MulAdd(
        L::Set(BT709_RED_WEIGHT), red,
        L::MulAdd(L::Set(BT709_GREEN_WEIGHT), green, L::Mul(L::Set(BT709_BLUE_WEIGHT), blue)));
    const auto saturation = L::Div(luminance, L::Sub(luminance, least));
    red = L::Select(outside, L::Mul(saturation, L::Sub(red, least)), red);
    green = L::Select(outside, L::Mul(saturation, L::Sub(green, least)), green);
    blue = L::Select(outside, L::Mul(saturation, L::Sub(blue, least)), blue);
}

// Linear light into the layer's SDR pixels of DEPTH, a block at a time in
// two steps: brought inside BT.709 and past the knee onto the tone curve
// (in place, as a step of MapRow), then by BT.709's transfer into pixels
// (as a block of WriteRow).
template <class LANES, host::Depth DEPTH> class Encoder {
  public:
    using Floats = typename LANES::Floats;
    using L = LANES;
    static constexpr int DEGREE = EncodingDegree(DEPTH);

    [[gnu::always_inline]] explicit Encoder(const ToneMapping& mapping)
        : knee_(L::Set(mapping.curve.knee())), scale_(L::Set(mapping.curve.scale())),
          lift_(L::Set(mapping.curve.lift())), b_(L::Set(mapping.curve.b())),
          encoding_(mapping.encoding)
    {
    }

    [[gnu::always_inline]] void operator()(const PlaneRows& light, unsigned x, uint8_t* target,
                                           bool stream) const
    {
        const Floats red = LoadFloats<L>(light[0], x);
        const Floats green = LoadFloats<L>(light[1], x);
        const Floats blue = LoadFloats<L>(light[2], x);
        if constexpr (DEPTH == host::Depth::Eight) {
            L::WriteEight(EightBit(red), EightBit(green), EightBit(blue), target, stream);
        } else {
            L::WriteSixteen(SixteenBit(red), SixteenBit(green), SixteenBit(blue), target, stream);
        }
    }

    // Light brought inside BT.709 and past the knee onto the tone curve,
    // in place: a step of its own, before the levels.
    [[gnu::always_inline]] void operator()(const PlaneRows& from, const LightRows& to,
                                           unsigned x) const
    {
        Floats red = LoadFloats<L>(from[0], x);
        Floats green = LoadFloats<L>(from[1], x);
        Floats blue = LoadFloats<L>(from[2], x);
        IntoBt709<L>(red, green, blue);
        L::Store(to[0] + x, Curve(red));
        L::Store(to[1] + x, Curve(green));
        L::Store(to[2] + x, Curve(blue));
    }

  private:
    // The Möbius curve past the knee: lift / (x + b) + scale; a channel
    // with no lane past it is left as it is (a lane beside a NaN too).
    [[gnu::always_inline]] Floats Curve(Floats value) const
    {
        if (!L::Any(L::Above(value, knee_))) {
            return value;
        }
        const Floats rolled = L::Add(L::Div(lift_, L::Add(value, b_)), scale_);
        return L::Select(L::AtMost(value, knee_), value, rolled);
    }
    // The layer's levels: past 1.0 white, darker than ENCODING_DARKEST (or
    // a NaN) as ENCODING_DARKEST.
    [[gnu::always_inline]] Floats Levels(Floats light) const
    {
        return encoding_(L::Min(L::Max(light, L::Set(ENCODING_DARKEST)), L::Set(1.0f)));
    }
    // Rounded to nearest, even at a tie.
    [[gnu::always_inline]] typename L::Ints EightBit(Floats light) const
    {
        return L::Round(Levels(light));
    }
    // Rounded to nearest; darker than ENCODING_DARKEST (or a NaN) black.
    [[gnu::always_inline]] typename L::Ints SixteenBit(Floats light) const
    {
        const auto lit = L::AtLeast(light, L::Set(ENCODING_DARKEST));
        return L::ZeroUnless(lit, L::Truncate(L::Add(Levels(light), L::Set(0.5f))));
    }

    Floats knee_;
    Floats scale_;
    Floats lift_;
    Floats b_;
    PowerLanes<L, DEGREE> encoding_;
};

// HLG's inverse OETF of a block of each plane: scene light.
template <class LANES> struct SceneStep {
    using L = LANES;
    using Light = HlgDisplayLight;

    [[gnu::always_inline]] static typename L::Floats Scene(typename L::Floats signal)
    {
        const auto x = L::Max(signal, L::Zero());
        const auto low = L::Mul(L::Mul(x, x), L::Set(Light::THIRD));
        const auto exponent =
            L::Min(L::MulAdd(x, L::Set(Light::EXPONENT_SCALE), L::Set(Light::EXPONENT_LIFT)),
                   L::Set(Light::HIGHEST_EXPONENT));
        const auto whole = L::Nearest(exponent);
        const auto fraction = L::Sub(exponent, whole);
        auto sum = L::Set(Light::EXP2_FRACTION.back());
        for (size_t k = Light::EXP2_FRACTION.size() - 1; k-- > 0;) {
            sum = L::MulAdd(sum, fraction, L::Set(Light::EXP2_FRACTION[k]));
        }
        const auto high = L::MulAdd(L::Mul(sum, L::Pow2(whole)), L::Set(Light::TWELFTH),
                                    L::Set(Light::B_TWELFTHS));
        return L::Select(L::AtMost(x, L::Set(Light::SIGNAL_KNEE)), low, high);
    }

    [[gnu::always_inline]] void operator()(const PlaneRows& signal, const LightRows& scene,
                                           unsigned x) const
    {
        for (size_t i = 0; i < scene.size(); ++i) {
            L::Store(scene[i] + x, Scene(LoadFloats<L>(signal[i], x)));
        }
    }
};

// Scene light made display light in BT.709: the matrix, then the OOTF's
// gain by luminance.
template <class LANES> class DisplayStep {
  public:
    using L = LANES;
    using Floats = typename L::Floats;

    [[gnu::always_inline]] explicit DisplayStep(const HlgDisplayLight& hlg)
        : to_bt709_(hlg.ToBt709()), gain_(hlg.GainCurve())
    {
    }

    [[gnu::always_inline]] void operator()(const PlaneRows& scene, const LightRows& display,
                                           unsigned x) const
    {
        const Floats r = LoadFloats<L>(scene[0], x);
        const Floats g = LoadFloats<L>(scene[1], x);
        const Floats b = LoadFloats<L>(scene[2], x);
        const Floats red = to_bt709_.Red(r, g, b);
        const Floats green = to_bt709_.Green(r, g, b);
        const Floats blue = to_bt709_.Blue(r, g, b);
        const Floats luminance = MatrixLanes<L>::Dot(
            {L::Set(BT709_RED_WEIGHT), L::Set(BT709_GREEN_WEIGHT), L::Set(BT709_BLUE_WEIGHT)}, red,
            green, blue);
        const Floats gain =
            gain_(L::Min(L::Max(luminance, L::Set(HlgDisplayLight::DARKEST_LUMINANCE)),
                         L::Set(HlgDisplayLight::BRIGHTEST_LUMINANCE)));
        L::Store(display[0] + x, L::Mul(red, gain));
        L::Store(display[1] + x, L::Mul(green, gain));
        L::Store(display[2] + x, L::Mul(blue, gain));
    }

  private:
    MatrixLanes<L> to_bt709_;
    PowerLanes<L, PowerCurve::MAX_DEGREE> gain_;
};

// PQ's signal made light in BT.709: the EOTF of each plane, then the
// matrix.
template <class LANES> class PqStep {
  public:
    using L = LANES;
    using Floats = typename L::Floats;
    using Pq = PqDisplayLight;

    [[gnu::always_inline]] explicit PqStep(const PqDisplayLight& pq)
        : to_bt709_(pq.ToBt709()), table_(pq.Table())
    {
    }

    [[gnu::always_inline]] void operator()(const PlaneRows& signal, const LightRows& light,
                                           unsigned x) const
    {
        const Floats r = Light(LoadFloats<L>(signal[0], x));
        const Floats g = Light(LoadFloats<L>(signal[1], x));
        const Floats b = Light(LoadFloats<L>(signal[2], x));
        L::Store(light[0] + x, to_bt709_.Red(r, g, b));
        L::Store(light[1] + x, to_bt709_.Green(r, g, b));
        L::Store(light[2] + x, to_bt709_.Blue(r, g, b));
    }

  private:
    // The table's light, interpolated between the steps around the signal.
    [[gnu::always_inline]] Floats Light(Floats signal) const
    {
        const Floats at = L::Mul(L::Min(L::Max(signal, L::Zero()), L::Set(1.0f)),
                                 L::Set(static_cast<float>(Pq::STEPS)));
        const typename L::Ints step = L::Truncate(at);
        Floats below;
        Floats above;
        L::GatherPairs(table_, step, below, above);
        return L::MulAdd(L::Sub(at, L::FromInts(step)), L::Sub(above, below), below);
    }

    MatrixLanes<L> to_bt709_;
    const float* table_;
};

// The rows of `light` (`lit`, the same rows as floats to write) into pixels.
template <class LANES, host::Depth DEPTH>
[[gnu::always_inline]] inline void EncodeRow(const ToneMapping& mapping, const PlaneRows& light,
                                             const LightRows& lit, unsigned left, unsigned right,
                                             uint8_t* target)
{
    const Encoder<LANES, DEPTH> encoder(mapping);
    MapRow<LANES>(light, lit, left, right, encoder);
    WriteRow<LANES>(light, sizeof(float), left, right, static_cast<size_t>(host::PixelSize(DEPTH)),
                    target, encoder);
}

// The whole row, as ToneMapRow: its light made a row at a time first (HLG's
// in two steps, scene light, then display light), then brought inside
// BT.709 and onto the tone curve, then the layer's levels, so that each
// step's chain of dependent instructions is short enough for blocks to
// overlap.
template <class LANES>
[[gnu::always_inline]] inline void ToneMapRowOf(const ToneMapping& mapping, const PlaneRows& rows,
                                                unsigned left, unsigned right,
                                                const LightRows& light, uint8_t* target)
{
    const PlaneRows made{reinterpret_cast<const uint8_t*>(light[0]),
                         reinterpret_cast<const uint8_t*>(light[1]),
                         reinterpret_cast<const uint8_t*>(light[2])};
    if (mapping.hlg != nullptr) {
        MapRow<LANES>(rows, light, left, right, SceneStep<LANES>{});
        MapRow<LANES>(made, light, left, right, DisplayStep<LANES>(*mapping.hlg));
    } else {
        MapRow<LANES>(rows, light, left, right, PqStep<LANES>(*mapping.pq));
    }
    if (mapping.depth == host::Depth::Eight) {
        EncodeRow<LANES, host::Depth::Eight>(mapping, made, light, left, right, target);
    } else {
        EncodeRow<LANES, host::Depth::Sixteen>(mapping, made, light, left, right, target);
    }
}

} // namespace tool::x86
