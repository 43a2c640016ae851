// Rows of HDR footage in linear light into the SDR pixels of a layer:
// colours outside BT.709 brought inside (IntoBt709), highlights above HDR
// reference white rolled off to white by the Möbius curve, and BT.709's
// transfer applied by zimg, as BT.1886 displays decode it, so that an SDR
// colour placed at HDR reference white comes back as itself.
#pragma once

#include "layer_packing.h"
#include "tone_curve.h"
#include "world.h"
#include "zimg_support.h"

#include <cstdint>

namespace tool {

class HdrToSdr {
  public:
    // Rows `width` pixels wide, into a layer of `depth`.
    HdrToSdr(unsigned width, host::Depth depth);

    // Pixels left to right - 1 of one row of linear BT.709 red, green and
    // blue float planes, 1.0 being HDR reference white, into the layer's
    // pixels at `target`. False, with zimg's error set, if zimg failed.
    bool Pack(const PlaneRows& linear, unsigned left, unsigned right, uint8_t* target);

  private:
    void ToneMap(const PlaneRows& linear, unsigned left, unsigned right);

    const host::Depth depth_;
    const MobiusCurve curve_;
    ZimgGraphPtr graph_; // one row of linear light to BT.709
    AlignedBuffer scratch_;
    size_t stride_ = 0;     // bytes of one plane's row in mapped_ and encoded_
    AlignedBuffer mapped_;  // the row tone-mapped, still linear: three float planes
    AlignedBuffer encoded_; // the row in BT.709: three planes of bytes or floats
};

} // namespace tool
