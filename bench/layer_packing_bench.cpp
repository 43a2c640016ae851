// What the render tool's packing of float rows costs a 1080p frame, alone:
// rows of RGB floats in 0..1 (as zimg gives them) into a 16-bit layer, as
// they are (16-bit footage) and decoded with the sRGB curve on the way
// (--linear), at every level this processor has (cpu_level.h).
//
//   build/native/bench/layer_packing_bench
//   taskset -c 0 build/native/bench/layer_packing_bench --benchmark_filter=linear
#include "cpu_level.h"
#include "float_frame.h"
#include "host_interface.h"
#include "layer_packing.h"
#include "srgb_decoding.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::FloatSamples;
using bench::HEIGHT;
using bench::RowAt;
using bench::WIDTH;

// Signal in 0..1 in every plane.
std::vector<float> Samples()
{
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    return FloatSamples([&](std::mt19937& random) { return value(random); });
}

void PackFrame(benchmark::State& state, const std::vector<float>& samples, bool linear,
               tool::CpuLevel level)
{
    const tool::LayerPacking& packing = tool::LayerPackingAt(level);
    const tool::PowerCurve srgb = tool::SrgbDecodingCurve();
    constexpr size_t ROW_BYTES = WIDTH * sizeof(PF_Pixel16);
    std::vector<uint8_t> layer(ROW_BYTES * HEIGHT);
    for (auto _ : state) {
        for (unsigned y = 0; y < HEIGHT; ++y) {
            uint8_t* target = layer.data() + y * ROW_BYTES;
            if (linear) {
                packing.linearized(srgb, RowAt(samples, y), 0, WIDTH, target);
            } else {
                packing.floats(RowAt(samples, y), 0, WIDTH, target);
            }
        }
        tool::FinishPacking();
        benchmark::DoNotOptimize(layer.data());
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

void RegisterAll()
{
    const auto samples = std::make_shared<std::vector<float>>(Samples());
    for (const tool::CpuLevel level : tool::AllCpuLevels()) {
        if (!tool::ProcessorHas(level)) {
            continue;
        }
        for (const bool linear : {false, true}) {
            const std::string name =
                std::string(linear ? "linear" : "floats") + "/16 bits/" + tool::CpuLevelName(level);
            benchmark::RegisterBenchmark(name.c_str(), [samples, linear,
                                                        level](benchmark::State& state) {
                PackFrame(state, *samples, linear, level);
            })->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
