// What the render tool's tone-mapping pass costs a 1080p frame, alone: rows
// as zimg gives them (HLG's signal; PQ's linear light, both floats) into the
// layer's 8- or 16-bit pixels, at every level this processor has
// (cpu_level.h). The rows hold random SDR
// colours placed in HDR as BT.2408 places SDR pictures (their white at
// reference white; HLG's by zimg, as bench/light_speed.sh places its
// footage), or, bright, light far past it and far outside BT.709.
//
//   build/native/bench/tone_map_bench
//   taskset -c 0 build/native/bench/tone_map_bench --benchmark_filter=HLG
#include "cpu_level.h"
#include "float_frame.h"
#include "hdr_to_sdr.h"
#include "hlg_display_light.h"
#include "layer_packing.h"
#include "zimg_support.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::FloatSamples;
using bench::HEIGHT;
using bench::PLANES;
using bench::RowAt;
using bench::ROWS;
using bench::WIDTH;

// HLG's signal as zimg gives it from 16-bit studio-range codes (0 and 1.0
// at codes 16·256 and 235·256): from below black to the overshoot past 1.0.
constexpr float SIGNAL_BLACK_CODE = 16 << 8;
constexpr float SIGNAL_CODES = 219 << 8;
constexpr float HLG_LOWEST = -SIGNAL_BLACK_CODE / SIGNAL_CODES;
constexpr float HLG_HIGHEST = (UINT16_MAX - SIGNAL_BLACK_CODE) / SIGNAL_CODES;
constexpr double HDR_REFERENCE_WHITE = 203; // cd/m²
constexpr double SDR_DISPLAY_GAMMA = 2.4;   // BT.1886

enum class Light { Placed, Bright };

// Linear BT.709 light of random 8-bit SDR colours, 1.0 being their white.
std::vector<float> SdrLight()
{
    std::uniform_int_distribution<int> code(0, UINT8_MAX);
    return FloatSamples([&](std::mt19937& random) {
        return static_cast<float>(std::pow(code(random) / double{UINT8_MAX}, SDR_DISPLAY_GAMMA));
    });
}

// SDR light as PQ's or HLG's signal, its white at reference white, by zimg.
std::vector<float> PlacedIn(zimg_transfer_characteristics_e transfer,
                            const std::vector<float>& light)
{
    zimg_image_format source = tool::FloatRgbRow(WIDTH);
    source.height = ROWS;
    zimg_image_format target = tool::FloatRgbRow(WIDTH, ZIMG_PRIMARIES_BT2020);
    target.height = ROWS;
    target.transfer_characteristics = transfer;
    tool::SetHdrSignalRows(target);
    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    params.nominal_peak_luminance = HDR_REFERENCE_WHITE;
    const tool::ZimgGraphPtr graph(zimg_filter_graph_build(&source, &target, &params));
    if (!graph) {
        throw std::runtime_error(tool::ZimgFailure());
    }
    const size_t in_plane = light.size() / PLANES * sizeof(float);
    const size_t out_plane = in_plane;
    const tool::AlignedBuffer in = tool::AllocateAligned(in_plane * PLANES);
    const tool::AlignedBuffer out = tool::AllocateAligned(out_plane * PLANES);
    std::memcpy(in.get(), light.data(), in_plane * PLANES);
    zimg_image_buffer_const from{};
    from.version = ZIMG_API_VERSION;
    zimg_image_buffer to{};
    to.version = ZIMG_API_VERSION;
    for (size_t i = 0; i < PLANES; ++i) {
        from.plane[i] = {in.get() + i * in_plane, WIDTH * sizeof(float), ZIMG_BUFFER_MAX};
        to.plane[i] = {out.get() + i * out_plane, WIDTH * sizeof(float), ZIMG_BUFFER_MAX};
    }
    const tool::AlignedBuffer scratch = tool::ScratchFor(*graph);
    if (zimg_filter_graph_process(graph.get(), &from, &to, scratch.get(), nullptr, nullptr, nullptr,
                                  nullptr) != ZIMG_ERROR_SUCCESS) {
        throw std::runtime_error(tool::ZimgFailure());
    }
    std::vector<float> signal(light.size());
    std::memcpy(signal.data(), out.get(), out_plane * PLANES);
    return signal;
}

std::vector<float> HlgSignal(Light light)
{
    if (light == Light::Placed) {
        return PlacedIn(ZIMG_TRANSFER_ARIB_B67, SdrLight());
    }
    std::uniform_real_distribution<float> signal(HLG_LOWEST, HLG_HIGHEST);
    return FloatSamples([&](std::mt19937& random) { return signal(random); });
}

std::vector<float> PqSignal(Light light)
{
    if (light == Light::Placed) {
        return PlacedIn(ZIMG_TRANSFER_ST2084, SdrLight());
    }
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    return FloatSamples([&](std::mt19937& random) { return value(random); });
}

void ToneMapFrame(benchmark::State& state, const std::vector<float>& samples, bool hlg,
                  host::Depth depth, tool::CpuLevel level)
{
    const tool::HdrToSdr to_sdr(WIDTH, depth, hlg ? tool::HdrTransfer::Hlg : tool::HdrTransfer::Pq,
                                ZIMG_PRIMARIES_BT2020, level);
    const size_t row_bytes = WIDTH * static_cast<size_t>(host::PixelSize(depth));
    std::vector<uint8_t> layer(row_bytes * HEIGHT);
    for (auto _ : state) {
        for (unsigned y = 0; y < HEIGHT; ++y) {
            to_sdr.ToneMap(RowAt(samples, y), 0, WIDTH, layer.data() + y * row_bytes);
        }
        tool::FinishPacking();
        benchmark::DoNotOptimize(layer.data());
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

void RegisterAll()
{
    const auto hlg_placed = std::make_shared<std::vector<float>>(HlgSignal(Light::Placed));
    const auto hlg_bright = std::make_shared<std::vector<float>>(HlgSignal(Light::Bright));
    const auto pq_placed = std::make_shared<std::vector<float>>(PqSignal(Light::Placed));
    const auto pq_bright = std::make_shared<std::vector<float>>(PqSignal(Light::Bright));
    for (const tool::CpuLevel level : tool::AllCpuLevels()) {
        if (!tool::ProcessorHas(level)) {
            continue;
        }
        const std::string level_name = tool::CpuLevelName(level);
        for (const host::Depth depth : {host::Depth::Eight, host::Depth::Sixteen}) {
            const std::string bits = depth == host::Depth::Eight ? "8 bits" : "16 bits";
            const std::string suffix = "/" + bits + "/" + level_name;
            const auto add = [&](const std::string& name, auto samples, bool hlg) {
                benchmark::RegisterBenchmark((name + suffix).c_str(), [samples, hlg, depth, level](
                                                                          benchmark::State& state) {
                    ToneMapFrame(state, *samples, hlg, depth, level);
                })->Unit(benchmark::kMillisecond);
            };
            add("HLG placed", hlg_placed, true);
            add("HLG bright", hlg_bright, true);
            add("PQ placed", pq_placed, false);
            add("PQ bright", pq_bright, false);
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
