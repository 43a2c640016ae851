// The packing at the AVX-512 level, sixteen pixels at a time, compiled for
// AVX-512.
//
// The headers that packing_blocks.h includes come first, compiled for every
// processor; its templates after the target pragma, for this level.
#include "host_interface.h"
#include "lanes_avx512.h"
#include "layer_packing.h"
#include "power_curve.h"
#include "srgb_decoding.h"
#include "tone_mapping.h"

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl,avx2,fma")
#include "packing_blocks.h"

namespace tool {

void PackEightAvx512(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    x86::PackEightOf<x86::Avx512Lanes>(planes, left, right, target);
}

void PackWidenedAvx512(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    x86::PackWidenedOf<x86::Avx512Lanes>(planes, left, right, target);
}

void PackFloatAvx512(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    x86::PackFloatOf<x86::Avx512Lanes>(planes, left, right, target);
}

void PackLinearizedAvx512(const PowerCurve& curve, const PlaneRows& planes, unsigned left,
                          unsigned right, uint8_t* target)
{
    x86::PackLinearizedOf<x86::Avx512Lanes>(curve, planes, left, right, target);
}

} // namespace tool

#pragma GCC pop_options
