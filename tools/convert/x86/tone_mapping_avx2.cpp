// The tone mapping at the AVX2 level, eight pixels at a time, its passes
// compiled for AVX2 and FMA.
//
// The headers that tone_mapping_blocks.h includes come first, compiled
// for every processor; its templates after the target pragma, for this
// level.
#include "gamut_mapping.h"
#include "hlg_display_light.h"
#include "host_interface.h"
#include "lanes_avx2.h"
#include "layer_packing.h"
#include "pq_display_light.h"
#include "tone_mapping.h"

#pragma GCC push_options
#pragma GCC target("avx2,fma")
#include "tone_mapping_blocks.h"

namespace tool {

void ToneMapRowAvx2(const ToneMapping& mapping, const PlaneRows& rows, unsigned left,
                    unsigned right, const LightRows& light, uint8_t* target)
{
    x86::ToneMapRowOf<x86::Avx2Lanes>(mapping, rows, left, right, light, target);
}

} // namespace tool

#pragma GCC pop_options
