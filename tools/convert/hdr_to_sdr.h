// Rows of HDR footage in linear light into the SDR pixels of a layer:
// colours outside BT.709 brought inside (IntoBt709), highlights above HDR
// reference white rolled off to white by the Möbius curve, and BT.709's
// transfer applied, as BT.1886 displays decode it, so that an SDR colour
// placed at HDR reference white comes back as itself. HLG footage comes as
// its signal, and is made display light in the same pass (HlgDisplayLight).
// On processors with AVX-512 the pass works sixteen pixels at a time,
// straight into the layer (hdr_to_sdr_avx512; HLG's light made a row at a
// time first); elsewhere it works four pixels at a time into a row of
// linear light, and a second zimg graph applies BT.709's transfer before
// the row is packed.
#pragma once

#include "hlg_display_light.h"
#include "layer_packing.h"
#include "power_curve.h"
#include "tone_curve.h"
#include "world.h"
#include "zimg_support.h"

#include <cstdint>
#include <optional>

namespace tool {

class HdrToSdr {
  public:
    // Which pass runs: the AVX-512 pass, or the pass of four pixels and the
    // second graph.
    enum class Pass { Avx512, FourAndGraph };

    // The widest pass this processor runs.
    static Pass Widest();

    // Rows `width` pixels wide, into a layer of `depth`; of HLG's signal
    // (SetHlgSignalRows) when `hlg` is given, else of linear light; by
    // `pass`, which must run here.
    HdrToSdr(unsigned width, host::Depth depth, std::optional<HlgDisplayLight> hlg = {},
             Pass pass = Widest());

    // Pixels left to right - 1 of one row of red, green and blue planes into
    // the layer's pixels at `target`: linear BT.709 floats, 1.0 being HDR
    // reference white, or HLG's signal. False, with zimg's error set, if
    // zimg failed.
    bool Pack(const PlaneRows& rows, unsigned left, unsigned right, uint8_t* target);

  private:
    template <class Light> void ToneMap(const Light& light, unsigned left, unsigned right);

    const host::Depth depth_;
    const std::optional<HlgDisplayLight> hlg_;
    const MobiusCurve curve_;
    const Pass pass_;
    std::optional<PowerCurve> encoding_; // BT.709's transfer, for the AVX-512 pass
    ZimgGraphPtr graph_;                 // one row of linear light to BT.709
    AlignedBuffer scratch_;
    size_t stride_ = 0;     // bytes of one plane's row in mapped_ and encoded_
    AlignedBuffer mapped_;  // the row's light: three float planes
    AlignedBuffer encoded_; // the row in BT.709: three planes of bytes or floats
};

} // namespace tool
