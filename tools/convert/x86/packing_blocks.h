// The packing's blocks (layer_packing.h), written once for every vector
// level: a level's source includes this after its target pragma and
// instantiates it with its own lanes (lanes_*.h).
#pragma once

#include "host_interface.h"
#include "layer_packing.h"
#include "power_lanes.h"
#include "row_blocks.h"
#include "srgb_decoding.h"

namespace tool::x86 {

template <class LANES> struct EightBlock {
    [[gnu::always_inline]] void operator()(const PlaneRows& planes, unsigned x, uint8_t* target,
                                           bool stream) const
    {
        LANES::WriteEight(LANES::LoadBytes(planes[0] + x), LANES::LoadBytes(planes[1] + x),
                          LANES::LoadBytes(planes[2] + x), target, stream);
    }
};

template <class LANES> struct WidenedBlock {
    [[gnu::always_inline]] void operator()(const PlaneRows& planes, unsigned x, uint8_t* target,
                                           bool stream) const
    {
        LANES::WriteSixteen(LANES::Widen(LANES::LoadBytes(planes[0] + x)),
                            LANES::Widen(LANES::LoadBytes(planes[1] + x)),
                            LANES::Widen(LANES::LoadBytes(planes[2] + x)), target, stream);
    }
};

// Floats clipped to 0..1 (a NaN to 0: max first), scaled to 0..32768 and
// rounded to nearest, as the scalar reference does.
template <class LANES> struct FloatBlock {
    [[gnu::always_inline]] static typename LANES::Ints Levels(typename LANES::Floats value)
    {
        using L = LANES;
        const auto clipped = L::Min(L::Max(value, L::Zero()), L::Set(1.0f));
        return L::Truncate(L::Add(L::Mul(clipped, L::Set(PF_MAX_CHAN16)), L::Set(0.5f)));
    }
    [[gnu::always_inline]] void operator()(const PlaneRows& planes, unsigned x, uint8_t* target,
                                           bool stream) const
    {
        using L = LANES;
        L::WriteSixteen(Levels(LoadFloats<L>(planes[0], x)), Levels(LoadFloats<L>(planes[1], x)),
                        Levels(LoadFloats<L>(planes[2], x)), target, stream);
    }
};

// Floats of sRGB's signal decoded to linear light as SrgbDecoded does
// (clipped to 0..1 first, a NaN to 0), a step of MapRow.
template <class LANES> class SrgbDecodingStep {
  public:
    using L = LANES;
    using Floats = typename L::Floats;

    [[gnu::always_inline]] explicit SrgbDecodingStep(const PowerCurve& curve) : power_(curve) {}

    // The light of WIDTH columns from x, as a step of MapRow.
    [[gnu::always_inline]] void operator()(const PlaneRows& from, const LightRows& to,
                                           unsigned x) const
    {
        for (size_t i = 0; i < to.size(); ++i) {
            L::Store(to[i] + x, Light(from[i], x));
        }
    }

  private:
    [[gnu::always_inline]] Floats Light(const uint8_t* plane, unsigned x) const
    {
        const Floats signal = L::Min(L::Max(LoadFloats<L>(plane, x), L::Zero()), L::Set(1.0f));
        const Floats dark = L::Mul(signal, L::Set(SRGB_LINEAR_SLOPE));
        const Floats lit = power_(L::Add(signal, L::Set(SRGB_OFFSET)));
        return L::Select(L::AtMost(signal, L::Set(SRGB_KNEE)), dark, lit);
    }

    PowerLanes<L, PowerCurve::MAX_DEGREE, typename L::TopTable> power_;
};

template <class LANES>
[[gnu::always_inline]] inline void PackEightOf(const PlaneRows& planes, unsigned left,
                                               unsigned right, uint8_t* target)
{
    WriteRow<LANES>(planes, 1, left, right, sizeof(PF_Pixel), target, EightBlock<LANES>{});
}

template <class LANES>
[[gnu::always_inline]] inline void PackWidenedOf(const PlaneRows& planes, unsigned left,
                                                 unsigned right, uint8_t* target)
{
    WriteRow<LANES>(planes, 1, left, right, sizeof(PF_Pixel16), target, WidenedBlock<LANES>{});
}

template <class LANES>
[[gnu::always_inline]] inline void PackFloatOf(const PlaneRows& planes, unsigned left,
                                               unsigned right, uint8_t* target)
{
    WriteRow<LANES>(planes, sizeof(float), left, right, sizeof(PF_Pixel16), target,
                    FloatBlock<LANES>{});
}

template <class LANES>
[[gnu::always_inline]] inline void PackLinearizedOf(const PowerCurve& curve,
                                                    const PlaneRows& planes, unsigned left,
                                                    unsigned right, uint8_t* target)
{
    // Decoded a part of the row at a time into floats, then packed as
    // FloatBlock packs: two short chains of dependent instructions, whose
    // blocks overlap, rather than one long one.
    const SrgbDecodingStep<LANES> decode(curve);
    constexpr unsigned CHUNK = 256;
    alignas(64) float light[3][CHUNK];
    const LightRows rows{light[0], light[1], light[2]};
    const PlaneRows made{reinterpret_cast<const uint8_t*>(light[0]),
                         reinterpret_cast<const uint8_t*>(light[1]),
                         reinterpret_cast<const uint8_t*>(light[2])};
    for (unsigned x = left; x < right; x += CHUNK) {
        const unsigned count = right - x < CHUNK ? right - x : CHUNK;
        const PlaneRows from{planes[0] + x * sizeof(float), planes[1] + x * sizeof(float),
                             planes[2] + x * sizeof(float)};
        MapRow<LANES>(from, rows, 0, count, decode);
        WriteRow<LANES>(made, sizeof(float), 0, count, sizeof(PF_Pixel16),
                        target + (x - left) * sizeof(PF_Pixel16), FloatBlock<LANES>{});
    }
}

} // namespace tool::x86
