// The matrix that takes linear light in a footage's primaries into BT.709's,
// as zimg makes it: the same at every level.
#pragma once

#include <zimg.h>

#include <array>

namespace tool {

// Rows of the matrix from the footage's primaries to BT.709's.
using PrimariesMatrix = std::array<std::array<float, 3>, 3>;

// For footage in `primaries` (zimg's, as H.273 numbers them).
PrimariesMatrix MatrixToBt709(zimg_color_primaries_e primaries);

// weights · (red, green, blue), summed as the vector levels sum it: the
// last product first, then each multiply-add (MultiplyAdd).
float WeightedSum(const std::array<float, 3>& weights, float red, float green, float blue);

// A pixel of light through `matrix`, in place.
void Transform(const PrimariesMatrix& matrix, float& red, float& green, float& blue);

} // namespace tool
