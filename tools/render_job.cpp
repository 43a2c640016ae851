#include "render_job.h"

#include "builtin_footage.h"
#include "column_plan.h"
#include "effect_instance.h"
#include "frame_pipeline.h"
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

constexpr int32_t MIN_DEFAULT_HEIGHT = 64;
constexpr int32_t MAX_DEFAULT_HEIGHT = 1080;

std::unique_ptr<Footage> OpenFootage(const RenderOptions& options)
{
    if (options.footage.empty()) {
        return std::make_unique<BuiltinFootage>(options.rate);
    }
    return std::make_unique<VideoFootage>(options.footage, options.rate);
}

// --size, or one column per column rendered (at most one per table entry) by
// a quarter of that, but no less than 64 rows and no more than 1080.
FrameSize OutputSize(const RenderOptions& options, int64_t columns)
{
    if (options.size) {
        return *options.size;
    }
    const auto width = static_cast<int32_t>(std::min(columns, MAX_COLUMNS));
    return {width, std::clamp(width / 4, MIN_DEFAULT_HEIGHT, MAX_DEFAULT_HEIGHT)};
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

std::string ColumnsText(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " column" : " columns");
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
    effect.SetMode(static_cast<int32_t>(options.mode));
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

std::string NoFrames(const Footage& footage, int64_t frames, const RenderOptions& options)
{
    return options.start > 0 ? NoFramesLeft(footage, frames, options.start)
                             : footage.info().name + " has no frames";
}

// The columns and the frames lent to them. --columns spreads them over the
// frames the footage has after --start (and within --frames), which are
// counted first.
ColumnPlan PlanColumns(Footage& footage, const RenderOptions& options)
{
    if (!options.columns) {
        return ColumnPlan::EveryFrame(options.frames);
    }
    ProgressBar counting(std::nullopt, "frames counted");
    counting.Note("in " + footage.info().name);
    const int64_t count =
        footage.CountFrames([&counting](int64_t counted) { counting.Update(counted); });
    if (count <= options.start) {
        throw ToolError(NoFrames(footage, count, options));
    }
    const int64_t frames = std::min(count - options.start, options.frames.value_or(count));
    return ColumnPlan::Spread(*options.columns, frames);
}

// Frames past the effect's table share its last column. `frames`: how many
// are rendered, if known.
std::string PastTheTable(std::optional<int64_t> frames)
{
    const std::string limit = std::to_string(MAX_COLUMNS);
    return (frames ? "rendering " + FramesText(*frames) + ", more than the " + limit +
                         " the effect keeps"
                   : "the footage is longer than " + limit + " frames") +
           ": frames from " + std::to_string(MAX_COLUMNS - 1) +
           " on share the last column (--columns N spreads the whole footage over N columns)";
}

// Columns past the output's width are not shown. `count`: how many are
// rendered, if known; `what`: "frames" or "columns".
std::string PastTheSize(FrameSize size, std::optional<int64_t> count, const std::string& what)
{
    const std::string width = std::to_string(size.width);
    return "--size " + size.Text() + " has room for " + width + " columns" +
           (count ? ", fewer than the " + std::to_string(*count) + " " + what + " rendered" : "") +
           ": " + what + " from " + width + " on are not shown (--columns " + width +
           " fits the footage to its width)";
}

// Warns, once each, that the palette will not show every frame rendered:
// before the first frame when their number is known, or else on reaching
// the first one it cannot show.
class WidthWarnings {
  public:
    WidthWarnings(const RenderOptions& options, std::optional<int64_t> columns) : options_(options)
    {
        if (columns) {
            Check(nullptr, *columns, columns);
        }
    }

    // Before column `column` renders.
    void BeforeColumn(ProgressBar& bar, int64_t column) { Check(&bar, column + 1, std::nullopt); }

  private:
    void Check(ProgressBar* bar, int64_t columns, std::optional<int64_t> known)
    {
        if (!table_warned_ && columns > MAX_COLUMNS) {
            table_warned_ = true; // --columns is never past the table
            Warn(bar, PastTheTable(known));
        }
        if (!size_warned_ && options_.size && columns > options_.size->width) {
            size_warned_ = true;
            Warn(bar, PastTheSize(*options_.size, known, options_.columns ? "columns" : "frames"));
        }
    }

    const RenderOptions& options_;
    bool table_warned_ = false;
    bool size_warned_ = false;
};

// Hands `layer` to the effect and the layer it replaces back to the pipeline.
void Lend(EffectInstance& effect, FramePipeline& pipeline, host::World layer)
{
    if (std::optional<host::World> previous = effect.Lend(std::move(layer))) {
        pipeline.Recycle(std::move(*previous));
    }
}

// Plays the footage through the effect, one render command per column, and
// returns how many columns were rendered. The last column renders into the
// full-sized output. The columns before it render into a one-pixel output:
// the effect keeps its palette in its own frame table, not in the output,
// and only the last output is written, while drawing the whole palette for
// every frame would cost width x height per frame (hours, for long footage).
int64_t PlayFootage(EffectInstance& effect, Footage& footage, const ColumnPlan& plan,
                    const RenderOptions& options, ProgressBar& bar, WidthWarnings& warnings)
{
    FramePipeline pipeline(footage, plan, options.start, options.depth);
    std::optional<FramePipeline::Layer> next = pipeline.Next();
    if (!next) {
        throw ToolError(NoFrames(footage, footage.FramesSeen(), options));
    }
    effect.SetOutput({1, 1}, options.depth);
    int64_t lent = next->frame;
    bool lent_last = next->last;
    Lend(effect, pipeline, std::move(next->world));
    const FootageInfo& info = footage.info();
    for (int64_t column = 0;; ++column) {
        ThrowIfInterrupted();
        if (plan.FrameOf(column) != lent) {
            next = pipeline.Next();
            if (!next) { // the pipeline marks the last frame, so this is never reached
                throw ToolError(info.name + " ended before frame " +
                                std::to_string(plan.FrameOf(column)));
            }
            lent = next->frame;
            lent_last = next->last;
            Lend(effect, pipeline, std::move(next->world));
        }
        const bool last = (plan.columns() && column + 1 >= *plan.columns()) ||
                          (lent_last && plan.FrameOf(column + 1) != lent);
        if (options.flush_at == column) {
            bar.Clear(); // the effect confirms the flush on standard error
            effect.PressFlushBuffer();
        }
        warnings.BeforeColumn(bar, column);
        if (last) {
            const FrameSize size = OutputSize(options, column + 1);
            effect.SetOutput(size, options.depth);
            bar.Note("drawing the " + size.Text() + " palette");
        }
        effect.Render(column, info.rate);
        bar.Update(column + 1);
        if (last) {
            return column + 1;
        }
    }
}

// Writes the CSV and the PNG of the effect's output, letting the output go
// once the PNG's picture is made, so the two are not held alongside the
// encoder's buffers. Returns the output's size.
FrameSize WriteOutputs(EffectInstance& effect, int64_t rendered, OutputFile& png, OutputFile* csv)
{
    const host::World& output = effect.output();
    const FrameSize size{output.width(), output.height()};
    if (csv != nullptr) {
        const std::string text = PaletteCsv(output, std::min(rendered, MAX_COLUMNS));
        csv->Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    const FramePtr picture = PngPictureOf(output);
    effect.ReleaseOutput();
    png.Write(EncodePng(*picture));
    ThrowIfInterrupted();
    png.Commit();
    if (csv != nullptr) {
        csv->Commit();
    }
    return size;
}

void WarnAfter(const RenderOptions& options, const ColumnPlan& plan, const Footage& footage,
               int64_t rendered)
{
    if (options.columns && rendered < *plan.columns()) {
        Warn(nullptr, footage.info().name +
                          " ended before the frames counted in it: the palette "
                          "has " +
                          ColumnsText(rendered) + ", not " + ColumnsText(*plan.columns()));
    }
    if (options.flush_at && *options.flush_at >= rendered) {
        Warn(nullptr, "--flush-at " + std::to_string(*options.flush_at) +
                          " is past the last frame rendered (" + std::to_string(rendered - 1) +
                          "): Flush Buffer was not pressed");
    }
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

    const ColumnPlan plan = PlanColumns(*footage, options);
    const std::optional<int64_t> columns =
        options.columns ? plan.columns() : ExpectedFrames(footage->info(), options);
    if (columns) {
        effect.SetDuration(*columns); // column k renders at frame k
    }
    WidthWarnings warnings(options, columns);
    ProgressBar bar(columns, options.columns ? "columns" : "frames");
    const int64_t rendered = PlayFootage(effect, *footage, plan, options, bar, warnings);
    bar.Note("writing " + options.output.string());
    const FrameSize size = WriteOutputs(effect, rendered, png, csv ? &*csv : nullptr);
    bar.Finish(rendered);
    WarnAfter(options, plan, *footage, rendered);
    const std::string what = plan.frames()
                                 ? ColumnsText(rendered) + " over " + FramesText(*plan.frames())
                                 : FramesText(rendered);
    std::printf("%s: %s, %s, %s\n", options.output.c_str(), what.c_str(), size.Text().c_str(),
                DepthText(options.depth).c_str());
}

} // namespace tool
