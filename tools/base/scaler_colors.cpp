/*
 * Copies a scaler's colour settings out as one set and puts a set back, since libswscale reads and
 * writes them only together.
 */
#include "scaler_colors.h"

namespace tool {

std::optional<ScalerColors> ColorsOf(SwsContext& scaler)
{
    int* source_matrix = nullptr;
    int* target_matrix = nullptr;
    ScalerColors colors;
    if (sws_getColorspaceDetails(&scaler, &source_matrix, &colors.source_full_range, &target_matrix,
                                 &colors.target_full_range, &colors.brightness, &colors.contrast,
                                 &colors.saturation) < 0) {
        return std::nullopt;
    }
    // These pointers lead to tables held inside the scaler, so the returned colours must not be
    // used after it is freed.
    colors.source_matrix = source_matrix;
    colors.target_matrix = target_matrix;
    return colors;
}

void SetColors(SwsContext& scaler, const ScalerColors& colors)
{
    sws_setColorspaceDetails(&scaler, colors.source_matrix, colors.source_full_range,
                             colors.target_matrix, colors.target_full_range, colors.brightness,
                             colors.contrast, colors.saturation);
}

} // namespace tool
