// Footage coded for high dynamic range: the transfer it is tagged with, and
// how messages name it.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace tool {

enum class HdrTransfer {
    None, // SDR, or untagged
    Pq,   // SMPTE ST 2084, absolute: code values are cd/m²
    Hlg,  // ARIB STD-B67, relative to the display's peak
};

// HDR reference white, in cd/m² (BT.2408): PQ's 203 cd/m², HLG's 75%
// signal on its nominal 1000 cd/m² display. It becomes SDR white.
inline constexpr double HDR_REFERENCE_WHITE = 203.0;
// The brightest light the tone curve expects, in cd/m²: HLG's nominal
// display peak, and what PQ footage is mastered for as a rule. Brighter PQ
// light is white.
inline constexpr double HDR_PEAK = 1000.0;

HdrTransfer HdrTransferOf(AVColorTransferCharacteristic transfer);

// "PQ (SMPTE ST 2084)" or "HLG (ARIB STD-B67)"; empty for None.
const char* HdrTransferName(HdrTransfer transfer);

} // namespace tool
