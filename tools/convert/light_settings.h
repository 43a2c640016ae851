// What is done to the frames' light before they are lent: HDR footage
// tone-mapped to SDR or lent as coded, and the picture linearized or not.
#pragma once

namespace tool {

enum class HdrHandling {
    ToSdr, // PQ and HLG footage tone-mapped to SDR BT.709
    AsIs,  // its coded values lent as if they were SDR
};

struct LightSettings {
    HdrHandling hdr = HdrHandling::ToSdr;
    // Lent in linear light (decoded with the sRGB curve), in 16-bit layers.
    bool linear = false;
};

} // namespace tool
