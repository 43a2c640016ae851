// The tone mapping at the AVX-512 level, sixteen pixels at a time, its
// passes compiled for AVX-512.
//
// The headers that tone_mapping_blocks.h includes come first, compiled
// for every processor; its templates after the target pragma, for this
// level.
#include "gamut_mapping.h"
#include "hlg_display_light.h"
#include "host_interface.h"
#include "lanes_avx512.h"
#include "layer_packing.h"
#include "pq_display_light.h"
#include "tone_mapping.h"

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl,avx2,fma")
#include "tone_mapping_blocks.h"

namespace tool {

void ToneMapRowAvx512(const ToneMapping& mapping, const PlaneRows& rows, unsigned left,
                      unsigned right, const LightRows& light, uint8_t* target)
{
    x86::ToneMapRowOf<x86::Avx512Lanes>(mapping, rows, left, right, light, target);
}

} // namespace tool

#pragma GCC pop_options
