// The packing's blocks (layer_packing.h), written once for every vector
// level: a level's source includes this after its target pragma and
// instantiates it with its own lanes (lanes_*.h).
#pragma once

#include "host_interface.h"
#include "layer_packing.h"
#include "row_blocks.h"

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
    [[gnu::always_inline]] static typename LANES::Ints Levels(const uint8_t* plane, unsigned x)
    {
        using L = LANES;
        const auto clipped = L::Min(L::Max(LoadFloats<L>(plane, x), L::Zero()), L::Set(1.0f));
        return L::Truncate(L::Add(L::Mul(clipped, L::Set(PF_MAX_CHAN16)), L::Set(0.5f)));
    }
    [[gnu::always_inline]] void operator()(const PlaneRows& planes, unsigned x, uint8_t* target,
                                           bool stream) const
    {
        LANES::WriteSixteen(Levels(planes[0], x), Levels(planes[1], x), Levels(planes[2], x),
                            target, stream);
    }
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

} // namespace tool::x86
