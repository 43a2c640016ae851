/*
 * Supplies the clock and the two workloads that serve as limits. It keeps no state: the caller
 * does the timing and holds the results.
 */
#include "machine_limits.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace bench {

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double AddThreeChains(int64_t pixels)
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    // Unknown to the compiler, so that it can neither fold nor merge the chains.
    double red_step = 1.0 / 255.0;
    double green_step = 2.0 / 255.0;
    double blue_step = 3.0 / 255.0;
    benchmark::DoNotOptimize(red_step);
    benchmark::DoNotOptimize(green_step);
    benchmark::DoNotOptimize(blue_step);
    for (int64_t i = 0; i < pixels; ++i) {
        red += red_step;
        green += green_step;
        blue += blue_step;
    }
    // Returning the sum keeps all three chains in use; 255 pixels give about 1 + 2 + 3 = 6.
    return red + green + blue;
}

void ClearBytes(void* data, size_t bytes)
{
    std::memset(data, 0, bytes);
    // The compiler must assume the memory is read here.
    benchmark::ClobberMemory();
}

} // namespace bench
