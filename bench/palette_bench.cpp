// How fast the effect renders, against the machine's limits.
//
// For each picture size, depth and mode: a whole render through the built
// module's EntryPointFunc with our host, the plug-in's sampling alone and its
// drawing alone, the literal loops they replace, and the limits themselves.
// Every case reports pixels per second and, as the counter `x_limit`, its
// time over its limit's: sampling over the three addition chains, drawing
// over memset of the output, a render over the chains plus two memsets (the
// host's fill, then the drawing). The limit is run between the case's
// iterations, off its clock (memset on a buffer of the output's size), so
// that both see the same machine: a clock that drifts, other programs that
// come and go. The ratio is of the fastest runs of each, since others only
// ever add time. The time columns are Google Benchmark's usual means.
#include "draw.h"
#include "frame_table.h"
#include "host.h"
#include "literal_palette.h"
#include "machine_limits.h"
#include "plugin_ids.h"
#include "plugin_module.h"
#include "random_world.h"
#include "sample.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using host::Depth;
using host::World;

struct Size {
    int32_t width;
    int32_t height;
};

constexpr Size SIZES[] = {{1920, 1080}, {3840, 2160}};
constexpr Depth DEPTHS[] = {Depth::Eight, Depth::Sixteen};
constexpr int32_t MODES[] = {MODE_COLOR, MODE_LUMINANCE};
constexpr uint32_t LAYER_SEED = 1;
constexpr uint32_t TABLE_SEED = 2;
constexpr int32_t FRAME_STEP = 1001;
constexpr uint32_t FRAME_SCALE = 24000;

int64_t Pixels(Size size)
{
    return static_cast<int64_t>(size.width) * size.height;
}

std::string SizeName(Size size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string DepthName(Depth depth)
{
    return depth == Depth::Eight ? "8bit" : "16bit";
}

std::string ModeName(int32_t mode)
{
    return mode == MODE_LUMINANCE ? "Luminance" : "Color";
}

// The fastest of a case's iterations.
class FastestIteration {
  public:
    template <typename Work> void Time(Work&& work)
    {
        const double start = bench::Seconds();
        work();
        const double seconds = bench::Seconds() - start;
        if (fastest_ == 0.0 || seconds < fastest_) {
            fastest_ = seconds;
        }
    }
    double seconds() const { return fastest_; }

  private:
    double fastest_ = 0.0;
};

// Times a run of the case's limit between two of its iterations, off the
// case's clock.
template <typename Limit>
void TimeLimit(benchmark::State& state, FastestIteration* limit, Limit&& run)
{
    state.PauseTiming();
    limit->Time(run);
    state.ResumeTiming();
}

// Pixels per second, and the case's fastest iteration over its limit's.
void Report(benchmark::State& state, Size size, const FastestIteration& fastest,
            const FastestIteration& limit)
{
    state.SetItemsProcessed(state.iterations() * Pixels(size));
    if (fastest.seconds() > 0.0 && limit.seconds() > 0.0) {
        state.counters["x_limit"] = fastest.seconds() / limit.seconds();
    }
}

void AddChains(Size size)
{
    const double sums = bench::AddThreeChains(Pixels(size));
    benchmark::DoNotOptimize(sums);
}

// A buffer as big as the output's pixels, for memset.
std::vector<unsigned char> OutputSizedBuffer(Size size, Depth depth)
{
    return std::vector<unsigned char>(static_cast<size_t>(Pixels(size)) * host::PixelSize(depth));
}

void Clear(std::vector<unsigned char>& buffer)
{
    bench::ClearBytes(buffer.data(), buffer.size());
}

void IgnoreColumn(void* /*context*/, int32_t /*column*/) {}

// Footage of noise over the depth's range up to white, the same in every case.
World NoiseLayer(Size size, Depth depth)
{
    std::mt19937 random(LAYER_SEED);
    return RandomWorld(size.width, size.height, 0, depth, ChannelRange::UpToWhite, random);
}

// Every entry of the plug-in's frame colour table set to a random colour,
// the same in every case.
void FillFrameTableWithNoise()
{
    std::mt19937 random(TABLE_SEED);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (FrameColor& entry : FrameColorTable) {
        entry = FrameColor{unit(random), unit(random), unit(random)};
    }
}

// --- The plug-in --------------------------------------------------------------

host::PluginModule& BuiltModule()
{
    static host::PluginModule module(CHROMASTRANDER_MODULE);
    return module;
}

void RenderCase(benchmark::State& state, Size size, Depth depth, int32_t mode)
{
    host::Host host(BuiltModule().entry());
    host.SetOutput(World(size.width, size.height, depth));
    host.SetLayer(NoiseLayer(size, depth));
    host.SetMode(mode);
    // As the render tool serves it: the contract checked, no log of calls kept.
    host.log().SetRecording(false);
    std::vector<unsigned char> memset_buffer = OutputSizedBuffer(size, depth);
    int32_t frame = 0;
    FastestIteration fastest;
    FastestIteration limit;
    for (auto _ : state) {
        host.SetFrame(frame, FRAME_STEP, FRAME_SCALE);
        frame = (frame + 1) % size.width;
        PF_Err err = PF_Err_NONE;
        fastest.Time([&] { err = host.Render(); });
        if (err != PF_Err_NONE || !host.violations().empty()) {
            state.SkipWithError("the render failed or broke the host contract");
            break;
        }
        TimeLimit(state, &limit, [&] {
            AddChains(size);
            Clear(memset_buffer);
            Clear(memset_buffer);
        });
    }
    Report(state, size, fastest, limit);
}

using SampleFunc = SampleResult (*)(const PF_EffectWorld*, PF_PixelFormat, bool, ColumnDoneFunc,
                                    void*);

void SampleCase(benchmark::State& state, SampleFunc sample, Size size, Depth depth)
{
    const World layer = NoiseLayer(size, depth);
    FastestIteration fastest;
    FastestIteration limit;
    for (auto _ : state) {
        fastest.Time([&] {
            const SampleResult result =
                sample(layer.def(), host::FormatOf(depth), true, IgnoreColumn, nullptr);
            benchmark::DoNotOptimize(result);
        });
        TimeLimit(state, &limit, [&] { AddChains(size); });
    }
    Report(state, size, fastest, limit);
}

using DrawFunc = void (*)(const PF_EffectWorld*, PF_PixelFormat, int32_t);

void DrawCase(benchmark::State& state, DrawFunc draw, Size size, Depth depth, int32_t mode)
{
    FillFrameTableWithNoise();
    World output(size.width, size.height, depth);
    output.Fill(PF_Pixel{PF_MAX_CHAN8, 0, 0, 0});
    std::vector<unsigned char> memset_buffer = OutputSizedBuffer(size, depth);
    FastestIteration fastest;
    FastestIteration limit;
    for (auto _ : state) {
        fastest.Time([&] {
            draw(output.def(), host::FormatOf(depth), mode);
            benchmark::ClobberMemory();
        });
        TimeLimit(state, &limit, [&] { Clear(memset_buffer); });
    }
    Report(state, size, fastest, limit);
}

// --- The limits ---------------------------------------------------------------

void ChainsCase(benchmark::State& state, Size size)
{
    for (auto _ : state) {
        AddChains(size);
    }
    state.SetItemsProcessed(state.iterations() * Pixels(size));
}

void MemsetCase(benchmark::State& state, Size size, Depth depth)
{
    std::vector<unsigned char> buffer = OutputSizedBuffer(size, depth);
    for (auto _ : state) {
        Clear(buffer);
    }
    state.SetItemsProcessed(state.iterations() * Pixels(size));
}

void Register(const std::string& name, auto&& run)
{
    benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond);
}

// Per size: the limits alone, the plug-in, the literal loops.
void RegisterAll()
{
    for (const Size size : SIZES) {
        const std::string at = "/" + SizeName(size);
        Register("Limit/AddThreeChains" + at, [=](benchmark::State& s) { ChainsCase(s, size); });
        for (const Depth depth : DEPTHS) {
            Register("Limit/Memset" + at + "/" + DepthName(depth),
                     [=](benchmark::State& s) { MemsetCase(s, size, depth); });
        }
        for (const Depth depth : DEPTHS) {
            const std::string sized = at + "/" + DepthName(depth);
            for (const int32_t mode : MODES) {
                Register("Render" + sized + "/" + ModeName(mode),
                         [=](benchmark::State& s) { RenderCase(s, size, depth, mode); });
            }
            Register("SampleAverageColor" + sized,
                     [=](benchmark::State& s) { SampleCase(s, SampleAverageColor, size, depth); });
            for (const int32_t mode : MODES) {
                Register("DrawPalette" + sized + "/" + ModeName(mode),
                         [=](benchmark::State& s) { DrawCase(s, DrawPalette, size, depth, mode); });
            }
        }
        for (const Depth depth : DEPTHS) {
            const std::string sized = at + "/" + DepthName(depth);
            Register("Literal/Sample" + sized, [=](benchmark::State& s) {
                SampleCase(s, SampleAverageColorLiteral, size, depth);
            });
            for (const int32_t mode : MODES) {
                Register("Literal/Draw" + sized + "/" + ModeName(mode), [=](benchmark::State& s) {
                    DrawCase(s, DrawPaletteLiteral, size, depth, mode);
                });
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
