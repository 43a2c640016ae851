// The packing at the AVX2 level, eight pixels at a time, compiled for AVX2.
//
// The headers that packing_blocks.h includes come first, compiled for every
// processor; its templates after the target pragma, for this level.
#include "host_interface.h"
#include "lanes_avx2.h"
#include "layer_packing.h"
#include "power_curve.h"
#include "srgb_decoding.h"
#include "tone_mapping.h"

#pragma GCC push_options
#pragma GCC target("avx2,fma")
#include "packing_blocks.h"

namespace tool {

void PackEightAvx2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    x86::PackEightOf<x86::Avx2Lanes>(planes, left, right, target);
}

void PackWidenedAvx2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    x86::PackWidenedOf<x86::Avx2Lanes>(planes, left, right, target);
}

void PackFloatAvx2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    x86::PackFloatOf<x86::Avx2Lanes>(planes, left, right, target);
}

void PackLinearizedAvx2(const PowerCurve& curve, const PlaneRows& planes, unsigned left,
                        unsigned right, uint8_t* target)
{
    x86::PackLinearizedOf<x86::Avx2Lanes>(curve, planes, left, right, target);
}

} // namespace tool

#pragma GCC pop_options
