// PackFloat for processors with AVX-512 (Avx512()): the same pixels, sixteen
// at a time.
#pragma once

#include "layer_packing.h"

namespace tool {

void PackFloatAvx512(const PlaneRows& planes, unsigned left, unsigned right, uint8_t* target);

} // namespace tool
