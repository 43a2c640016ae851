#include "render_job.h"

#include "builtin_footage.h"
#include "effect_instance.h"
#include "interrupt.h"
#include "output_file.h"
#include "output_guard.h"
#include "palette_csv.h"
#include "plugin_location.h"
#include "png_encoder.h"
#include "progress_bar.h"
#include "tool_error.h"
#include "video_footage.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

namespace tool {

namespace {

// The effect keeps one colour for each frame from 0 to 30000; later frames
// all land on the last.
constexpr int64_t TABLE_FRAMES = 30001;
constexpr int32_t MIN_DEFAULT_HEIGHT = 64;

std::unique_ptr<Footage> OpenFootage(const RenderOptions& options)
{
    if (options.footage.empty()) {
        return std::make_unique<BuiltinFootage>(options.rate);
    }
    return std::make_unique<VideoFootage>(options.footage, options.rate);
}

// --size, or one column per frame rendered (at most one per table entry) by
// a quarter of that, but no less than 64 rows.
FrameSize OutputSize(const RenderOptions& options, int64_t frames)
{
    if (options.size) {
        return *options.size;
    }
    const auto width = static_cast<int32_t>(std::min(frames, TABLE_FRAMES));
    return {width, std::max(width / 4, MIN_DEFAULT_HEIGHT)};
}

std::optional<int64_t> ExpectedFrames(const FootageInfo& info, const RenderOptions& options)
{
    std::optional<int64_t> count;
    if (info.frame_count) {
        count = std::max<int64_t>(*info.frame_count - options.start, 0);
    }
    if (options.frames) {
        count = std::min(count.value_or(*options.frames), *options.frames);
    }
    return count;
}

std::string FramesText(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

std::string DepthText(host::Depth depth)
{
    return depth == host::Depth::Eight ? "8 bits per channel" : "16 bits per channel";
}

void SetUpEffect(EffectInstance& effect, const RenderOptions& options)
{
    effect.GlobalSetup();
    if (options.depth == host::Depth::Sixteen && !effect.DeepColorAware()) {
        throw ToolError("the plug-in " + effect.path().string() +
                        " does not take 16 bits per channel; render with --depth 8");
    }
    effect.ParamsSetup();
    effect.host().SetMode(static_cast<int32_t>(options.mode));
}

void Describe(EffectInstance& effect, const FootageInfo& info, const RenderOptions& options)
{
    std::printf("plug-in     %s, %s\n", effect.path().c_str(), effect.VersionText().c_str());
    std::printf("parameters\n%s", effect.ParameterList().c_str());
    std::printf("footage     %s: %s, %dx%d", info.name.c_str(), info.format.c_str(), info.width,
                info.height);
    if (info.frame_count) {
        std::printf(", %s", FramesText(*info.frame_count).c_str());
    }
    std::printf("\ntime        %s fps: time scale %d, time step %d\n", info.rate.Text().c_str(),
                info.rate.numerator, info.rate.denominator);
    std::printf("mode        %s, %s\n", options.mode == PaletteMode::Color ? "color" : "luminance",
                DepthText(options.depth).c_str());
    std::fflush(stdout);
}

std::string NoFramesLeft(const Footage& footage, int64_t frames, int64_t start)
{
    return footage.info().name + " has " + FramesText(frames) + ", all skipped by --start " +
           std::to_string(start);
}

void SkipStart(Footage& footage, int64_t start)
{
    for (int64_t skipped = 0; skipped < start; ++skipped) {
        ThrowIfInterrupted();
        if (!footage.Advance()) {
            throw ToolError(NoFramesLeft(footage, skipped, start));
        }
    }
}

// Lends the current frame as the layer at its own size, so that footage whose
// frames change size is averaged as it is rather than scaled to one size.
void LendCurrentFrame(host::Host& host, Footage& footage, host::Depth depth)
{
    const FrameSize size = footage.CurrentSize();
    const host::World* layer = host.layer();
    if (layer == nullptr || layer->width() != size.width || layer->height() != size.height ||
        layer->depth() != depth) {
        host.SetLayer(host::World(size.width, size.height, depth));
    }
    footage.WriteCurrent(*host.layer());
}

// Plays the footage through the effect, one render command per frame, and
// returns how many frames were rendered. The last frame renders into the
// full-sized output. The frames before it render into a one-pixel output:
// the effect keeps its palette in its own frame table, not in the output, and
// only the last output is written, while drawing the whole palette for every
// frame would cost width x height per frame (hours, for long footage).
int64_t PlayFootage(EffectInstance& effect, Footage& footage, const RenderOptions& options,
                    ProgressBar& bar)
{
    const FootageInfo& info = footage.info();
    if (!footage.Advance()) {
        throw ToolError(options.start > 0 ? NoFramesLeft(footage, options.start, options.start)
                                          : info.name + " has no frames");
    }
    host::Host& host = effect.host();
    host.SetOutput(host::World(1, 1, options.depth));
    for (int64_t frame = 0;; ++frame) {
        ThrowIfInterrupted();
        LendCurrentFrame(host, footage, options.depth);
        const bool last = (options.frames && frame + 1 >= *options.frames) || !footage.Advance();
        if (options.flush_at == frame) {
            bar.Clear(); // the effect confirms the flush on standard error
            effect.PressFlushBuffer();
        }
        if (frame == TABLE_FRAMES) {
            Warn(&bar, "the footage is longer than " + std::to_string(TABLE_FRAMES) +
                           " frames: frames from " + std::to_string(TABLE_FRAMES - 1) +
                           " on share the last column");
        }
        if (last) {
            const FrameSize size = OutputSize(options, frame + 1);
            host.SetOutput(host::World(size.width, size.height, options.depth));
            bar.Note("drawing the " + size.Text() + " palette");
        }
        effect.Render(frame, info.rate);
        bar.Update(frame + 1);
        if (last) {
            return frame + 1;
        }
    }
}

// Writes the CSV and the PNG of the host's output, letting the output go once
// the PNG's picture is made, so the two are not held alongside the encoder's
// buffers. Returns the output's size.
FrameSize WriteOutputs(host::Host& host, int64_t rendered, OutputFile& png, OutputFile* csv)
{
    const host::World& output = host.output();
    const FrameSize size{output.width(), output.height()};
    if (csv != nullptr) {
        const std::string text = PaletteCsv(output, std::min(rendered, TABLE_FRAMES));
        csv->Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    const FramePtr picture = PngPictureOf(output);
    host.SetOutput(host::World(0, 0, output.depth()));
    png.Write(EncodePng(*picture));
    ThrowIfInterrupted();
    png.Commit();
    if (csv != nullptr) {
        csv->Commit();
    }
    return size;
}

} // namespace

void RunRender(const RenderOptions& options)
{
    CatchInterrupts();
    CheckOutputs(options);
    OutputFile png(options.output);
    std::optional<OutputFile> csv;
    if (options.colors) {
        csv.emplace(*options.colors);
    }
    const std::unique_ptr<Footage> footage = OpenFootage(options);
    EffectInstance effect(options.plugin ? *options.plugin : DefaultPluginPath());
    SetUpEffect(effect, options);
    if (options.verbose) {
        Describe(effect, footage->info(), options);
    }

    SkipStart(*footage, options.start);
    ProgressBar bar(ExpectedFrames(footage->info(), options));
    const int64_t rendered = PlayFootage(effect, *footage, options, bar);
    bar.Note("writing " + options.output.string());
    const FrameSize size = WriteOutputs(effect.host(), rendered, png, csv ? &*csv : nullptr);
    bar.Finish(rendered);
    if (options.flush_at && *options.flush_at >= rendered) {
        Warn(nullptr, "--flush-at " + std::to_string(*options.flush_at) +
                          " is past the last frame rendered (" + std::to_string(rendered - 1) +
                          "): Flush Buffer was not pressed");
    }
    std::printf("%s: %s, %s, %s\n", options.output.c_str(), FramesText(rendered).c_str(),
                size.Text().c_str(), DepthText(options.depth).c_str());
}

} // namespace tool
