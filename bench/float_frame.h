// A 1080p frame of float rows in three planes, as zimg hands them to the
// convert room, for the benchmarks of the passes that read them: `ROWS`
// distinct rows of random samples, taken in turn.
#pragma once

#include "layer_packing.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace bench {

constexpr unsigned WIDTH = 1920;
constexpr unsigned HEIGHT = 1080;
constexpr size_t PLANES = 3;
constexpr unsigned ROWS = 16;

// The samples of every plane's rows, each drawn from `value`.
std::vector<float> FloatSamples(auto&& value)
{
    std::vector<float> samples(static_cast<size_t>(ROWS) * PLANES * WIDTH);
    std::mt19937 random(3);
    for (auto& sample : samples) {
        sample = value(random);
    }
    return samples;
}

// Row `row` of the frame (taken in turn from the distinct rows), a pointer
// into each plane.
inline tool::PlaneRows RowAt(const std::vector<float>& samples, unsigned row)
{
    tool::PlaneRows planes{};
    for (size_t i = 0; i < PLANES; ++i) {
        planes[i] =
            reinterpret_cast<const uint8_t*>(samples.data() + (i * ROWS + row % ROWS) * WIDTH);
    }
    return planes;
}

} // namespace bench
