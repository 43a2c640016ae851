// The packing at the SSE2 level, four pixels at a time.
//
// The headers that packing_blocks.h includes come first, compiled for every
// processor; its templates after the target pragma, for this level.
#include "host_interface.h"
#include "lanes_sse2.h"
#include "layer_packing.h"
#include "power_curve.h"
#include "srgb_decoding.h"
#include "tone_mapping.h"

#include "packing_blocks.h"

namespace tool {

void PackEightSse2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    x86::PackEightOf<x86::Sse2Lanes>(planes, left, right, target);
}

void PackWidenedSse2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    x86::PackWidenedOf<x86::Sse2Lanes>(planes, left, right, target);
}

void PackFloatSse2(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target)
{
    x86::PackFloatOf<x86::Sse2Lanes>(planes, left, right, target);
}

void PackLinearizedSse2(const PowerCurve& curve, const PlaneRows& planes, unsigned left,
                        unsigned right, uint8_t* target)
{
    x86::PackLinearizedOf<x86::Sse2Lanes>(curve, planes, left, right, target);
}

} // namespace tool
