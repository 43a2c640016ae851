/*
 * Times the addition chains and memset, keeping the shortest time per size in two maps that last
 * as long as the process. Queries time fresh runs through Measure, callers hand in their own
 * through the Note functions, and a query may return a time noted earlier. The maps have no lock,
 * so calls from several threads must not overlap.
 */
#include "limits.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace bench {

namespace {

constexpr int MIN_RUNS = 5;
constexpr double MIN_SECONDS = 0.1;

std::map<int64_t, double> fastest_chains;
std::map<size_t, double> fastest_memsets;

template <typename Key> void Note(std::map<Key, double>& fastest, Key key, double seconds)
{
    // Two clock readings can be equal, and a zero stored here would stay the minimum for good.
    if (seconds <= 0.0) {
        return;
    }
    auto [entry, added] = fastest.try_emplace(key, seconds);
    if (!added && seconds < entry->second) {
        entry->second = seconds;
    }
}

// Times `run` at least MIN_RUNS times and for MIN_SECONDS, noting each run.
template <typename Key, typename Run>
double Measure(std::map<Key, double>& fastest, Key key, Run run)
{
    double total = 0.0;
    // Both conditions must be met: runs of 30 ms stop after 5, at 0.15 s, but runs of 1 ms take
    // about 100.
    for (int runs = 0; runs < MIN_RUNS || total < MIN_SECONDS; ++runs) {
        const double start = Seconds();
        run();
        const double seconds = Seconds() - start;
        Note(fastest, key, seconds);
        total += seconds;
    }
    // The total reaches MIN_SECONDS only through positive times, so Note has stored an entry by
    // now.
    return fastest[key];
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
    return Measure(fastest_chains, pixels, [pixels] {
        const double sums = AddThreeChains(pixels);
        benchmark::DoNotOptimize(sums);
    });
}

void NoteChainRun(int64_t pixels, double seconds)
{
    Note(fastest_chains, pixels, seconds);
}

double MemsetSeconds(size_t bytes)
{
    // The vector zeroes its bytes here, which keeps the first touch of the memory off the clock.
    std::vector<unsigned char> buffer(bytes);
    return Measure(fastest_memsets, bytes, [&buffer] {
        std::memset(buffer.data(), 0, buffer.size());
        benchmark::ClobberMemory();
    });
}

void NoteMemsetRun(size_t bytes, double seconds)
{
    Note(fastest_memsets, bytes, seconds);
}

} // namespace bench
