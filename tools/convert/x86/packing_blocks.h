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
// (clipped to 0..1 first, a NaN to 0), then as FloatBlock.
template <class LANES> class LinearizedBlock {
  public:
    using L = LANES;
    using Floats = typename L::Floats;

    [[gnu::always_inline]] explicit LinearizedBlock(const PowerCurve& curve) : power_(curve) {}

    [[gnu::always_inline]] void operator()(const PlaneRows& planes, unsigned x, uint8_t* target,
                                           bool stream) const
    {
        L::WriteSixteen(Level(planes[0], x), Level(planes[1], x), Level(planes[2], x), target,
                        stream);
    }

  private:
    [[gnu::always_inline]] typename L::Ints Level(const uint8_t* plane, unsigned x) const
    {
        const Floats signal = L::Min(L::Max(LoadFloats<L>(plane, x), L::Zero()), L::Set(1.0f));
        const Floats dark = L::Mul(signal, L::Set(SRGB_LINEAR_SLOPE));
        const Floats lit = power_(L::Add(signal, L::Set(SRGB_OFFSET)));
        return FloatBlock<L>::Levels(L::Select(L::AtMost(signal, L::Set(SRGB_KNEE)), dark, lit));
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
    WriteRow<LANES>(planes, sizeof(float), left, right, sizeof(PF_Pixel16), target,
                    LinearizedBlock<LANES>(curve));
}

} // namespace tool::x86
