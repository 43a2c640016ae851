// The colour settings of a libswscale scaler: the YUV matrix it reads (and
// writes) with, whether each side is full range, and the picture
// adjustments, read and written back together, so that a caller changes
// one of them and keeps the rest.
#pragma once

extern "C" {
#include <libswscale/swscale.h>
}

#include <optional>

namespace tool {

struct ScalerColors {
    const int* source_matrix = nullptr; // sws_getCoefficients' table
    int source_full_range = 0;
    const int* target_matrix = nullptr;
    int target_full_range = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
};

// None when the scaler does not take colour settings (RGB on both sides).
std::optional<ScalerColors> ColorsOf(SwsContext& scaler);

void SetColors(SwsContext& scaler, const ScalerColors& colors);

} // namespace tool
