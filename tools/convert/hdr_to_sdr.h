// HDR footage's rows, as zimg gives them, into the SDR pixels of a layer:
// the tone mapping (tone_mapping.h) at the level the processor runs, with
// the rows of floats that the light is made in.
#pragma once

#include "cpu_level.h"
#include "hdr_signal.h"
#include "hlg_display_light.h"
#include "pq_display_light.h"
#include "tone_mapping.h"
#include "world.h"
#include "zimg_support.h"

#include <cstdint>
#include <optional>

namespace tool {

// The rows HdrToSdr reads: zimg's RGB in the footage's primaries, still in
// its transfer's signal, as floats, 1.0 being the signal's 1.0 (the
// overshoot above it that HLG footage may carry kept).
void SetHdrSignalRows(zimg_image_format& format);

class HdrToSdr {
  public:
    // Rows `width` pixels wide of the signal of `transfer` (PQ or HLG) in
    // `primaries`, into a layer of `depth`, at `level`, which the
    // processor must have.
    HdrToSdr(unsigned width, host::Depth depth, HdrTransfer transfer,
             zimg_color_primaries_e primaries, CpuLevel level = ChosenCpuLevel());

    HdrToSdr(const HdrToSdr&) = delete;
    HdrToSdr& operator=(const HdrToSdr&) = delete;

    // Tone-maps pixels left to right - 1 of one row of red, green and blue
    // planes into the layer's pixels at `target`.
    void ToneMap(const PlaneRows& rows, unsigned left, unsigned right, uint8_t* target) const;

  private:
    const std::optional<PqDisplayLight> pq_;
    const std::optional<HlgDisplayLight> hlg_;
    const ToneMapping mapping_;
    const ToneMapRow row_;
    size_t stride_ = 0;   // bytes of one plane's row in light_
    AlignedBuffer light_; // the rows' light: three float planes
};

} // namespace tool
