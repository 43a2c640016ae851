// The tone mapping at the SSE2 level, four pixels at a time.
//
// The headers that tone_mapping_blocks.h includes come first, compiled
// for every processor; its templates after the target pragma, for this
// level.
#include "gamut_mapping.h"
#include "hlg_display_light.h"
#include "host_interface.h"
#include "lanes_sse2.h"
#include "layer_packing.h"
#include "pq_display_light.h"
#include "tone_mapping.h"

#include "tone_mapping_blocks.h"

namespace tool {

void ToneMapRowSse2(const ToneMapping& mapping, const PlaneRows& rows, unsigned left,
                    unsigned right, const LightRows& light, uint8_t* target)
{
    x86::ToneMapRowOf<x86::Sse2Lanes>(mapping, rows, left, right, light, target);
}

} // namespace tool
