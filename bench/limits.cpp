#include "limits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace bench {

namespace {

constexpr int MIN_RUNS = 10;
constexpr double MIN_SECONDS = 0.25;

// The best time of `run` over at least MIN_RUNS runs and MIN_SECONDS.
template <typename Run> double BestSeconds(Run run)
{
    double best = 0.0;
    double total = 0.0;
    for (int runs = 0; runs < MIN_RUNS || total < MIN_SECONDS; ++runs) {
        const double start = Seconds();
        run();
        const double seconds = Seconds() - start;
        best = runs == 0 ? seconds : std::min(best, seconds);
        total += seconds;
    }
    return best;
}

} // namespace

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
    return red + green + blue;
}

double ChainSeconds(int64_t pixels)
{
    static std::map<int64_t, double> measured;
    auto [entry, added] = measured.try_emplace(pixels, 0.0);
    if (added) {
        entry->second = BestSeconds([pixels] {
            const double sums = AddThreeChains(pixels);
            benchmark::DoNotOptimize(sums);
        });
    }
    return entry->second;
}

double MemsetSeconds(size_t bytes)
{
    static std::map<size_t, double> measured;
    auto [entry, added] = measured.try_emplace(bytes, 0.0);
    if (added) {
        std::vector<unsigned char> buffer(bytes);
        entry->second = BestSeconds([&buffer] {
            std::memset(buffer.data(), 0, buffer.size());
            benchmark::ClobberMemory();
        });
    }
    return entry->second;
}

} // namespace bench
