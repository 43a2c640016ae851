#include "render_job.h"

#include "builtin_footage.h"
#include "column_plan.h"
#include "conformed_footage.h"
#include "effect_instance.h"
#include "frame_pipeline.h"
#include "interrupt.h"
#include "keyframe_plan.h"
#include "linear_light.h"
#include "output_checks.h"
#include "output_file.h"
#include "page_facts.h"
#include "palette_csv.h"
#include "palette_page.h"
#include "path_text.h"
#include "picture_crop.h"
#include "plugin_location.h"
#include "png_encoder.h"
#include "progress_bar.h"
#include "render_description.h"
#include "render_range.h"
#include "render_texts.h"
#include "render_warnings.h"
#include "stream_end.h"
#include "tool_error.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

namespace tool {

namespace {

constexpr int32_t MIN_DEFAULT_HEIGHT = 64;
constexpr int32_t MAX_DEFAULT_HEIGHT = 1080;

// Reports a count of frames on a progress line of its own, drawn from the
// first count on and taken away when `bar` goes.
std::function<void(int64_t)> CountingProgress(std::optional<ProgressBar>& bar,
                                              const std::string& name)
{
    return [&bar, name](int64_t counted) {
        if (!bar) {
            bar.emplace(std::nullopt, "frames counted");
            bar->Note("in " + name);
        }
        bar->Update(counted);
    };
}

std::unique_ptr<Footage> OpenFootage(const RenderOptions& options)
{
    if (options.footage.empty()) {
        return std::make_unique<BuiltinFootage>(options.rate);
    }
    std::optional<ProgressBar> counting;
    // --keyframes decodes a keyframe here and there, each alone.
    return OpenVideo(options.footage, options.rate, CountingProgress(counting, options.footage),
                     options.keyframes ? Reading::HereAndThere : Reading::InOrder);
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

// The depth the effect works at: --depth, or 16 bits in linear light,
// which 8 bits would band in the darks.
host::Depth WorkingDepth(const RenderOptions& options)
{
    return options.light.linear ? host::Depth::Sixteen : options.depth;
}

void SetUpEffect(EffectInstance& effect, const RenderOptions& options)
{
    effect.GlobalSetup();
    if (WorkingDepth(options) == host::Depth::Sixteen && !effect.DeepColorAware()) {
        const std::string remedy = options.depth == host::Depth::Eight
                                       ? "--linear works at 16 bits: render without it"
                                       : std::string("render with --depth 8") +
                                             (options.light.linear ? " and without --linear" : "");
        throw ToolError("the plug-in " + TextOf(effect.path()) +
                        " does not take 16 bits per channel; " + remedy);
    }
    effect.ParamsSetup();
    effect.SetMode(static_cast<int32_t>(options.mode));
}

std::string NoFramesLeft(const Footage& footage, int64_t frames, const RenderOptions& options)
{
    return footage.info().name + " has " + FramesText(frames) + ", all skipped by " +
           StartText(options);
}

std::string NoFrames(const Footage& footage, int64_t frames, const RenderOptions& options)
{
    return options.start > 0 ? NoFramesLeft(footage, frames, options)
                             : footage.info().name + " has no frames";
}

// The columns and the frames lent to them. --columns spreads them over the
// frames the footage has after --start (and within --frames), which are
// counted first.
// Footage found cut short when its frames were counted fails before
// anything renders, unless the render stops before the damage: exact
// frames would stop there too, and keyframes before it would hide it.
void CheckReadable(const Footage& footage, int64_t count, const RenderOptions& options)
{
    if (footage.CutShort() && !(options.frames && options.start + *options.frames <= count)) {
        throw FootageDamage(DamagedAt(footage.info().name, count), count);
    }
}

ColumnPlan PlanColumns(Footage& footage, const RenderOptions& options)
{
    if (!options.columns) {
        if (footage.CutShort()) { // counted already, as the footage was opened
            CheckReadable(footage, footage.CountFrames([](int64_t) {}), options);
        }
        return ColumnPlan::EveryFrame(options.frames);
    }
    std::optional<ProgressBar> counting;
    const int64_t count = footage.CountFrames(CountingProgress(counting, footage.info().name));
    if (count <= options.start) {
        throw ToolError(NoFrames(footage, count, options));
    }
    const int64_t frames = std::min(count - options.start, options.frames.value_or(count));
    CheckReadable(footage, count, options);
    if (options.keyframes) {
        return PlanAtKeyframes(footage, options, frames);
    }
    return ColumnPlan::Spread(*options.columns, frames);
}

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
    const host::Depth depth = WorkingDepth(options);
    FramePipeline pipeline(footage, plan, options.start, depth, CodedCrop(options, footage.info()),
                           options.light);
    std::optional<FramePipeline::Layer> next = pipeline.Next();
    if (!next) {
        throw ToolError(NoFrames(footage, footage.FramesSeen(), options));
    }
    effect.SetOutput({1, 1}, depth);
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
            effect.SetOutput(size, depth);
            bar.Note("drawing the " + size.Text() + " palette");
        }
        effect.Render(column, info.rate);
        bar.Update(column + 1);
        if (last) {
            return column + 1;
        }
    }
}

void WriteText(OutputFile& file, const std::string& text)
{
    file.Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// The palette page, if asked for, and what it says about the render.
struct PageOutput {
    OutputFile& file;
    PalettePageFacts facts;
};

// The palette as it is written: the effect's output, or in linear light
// that output encoded back at --depth, the effect's let go.
std::optional<host::World> Encoded(EffectInstance& effect, const RenderOptions& options)
{
    if (!options.light.linear) {
        return std::nullopt;
    }
    std::optional<host::World> encoded = LinearLight().Encoded(effect.output(), options.depth);
    effect.ReleaseOutput();
    return encoded;
}

// Writes the CSV, the page and the PNG of the effect's output, letting the
// output go once the PNG's picture is made, so the two are not held
// alongside the encoder's buffers. Returns the output's size.
FrameSize WriteOutputs(EffectInstance& effect, const RenderOptions& options, const ColumnPlan& plan,
                       int64_t rendered, OutputFile& png, OutputFile* csv,
                       const std::optional<PageOutput>& page)
{
    std::optional<host::World> encoded = Encoded(effect, options);
    const host::World& output = encoded ? *encoded : effect.output();
    const FrameSize size{output.width(), output.height()};
    if (csv != nullptr) {
        const int64_t columns = std::min(rendered, MAX_COLUMNS);
        std::optional<CsvKeyframes> keyframes;
        if (plan.at_keyframes()) {
            keyframes.emplace(CsvKeyframes{{}, plan.FramesLent()});
            for (int64_t column = 0; column < columns; ++column) {
                keyframes->frames.push_back(options.start + plan.FrameOf(column));
            }
        }
        WriteText(*csv, PaletteCsv(output, columns, keyframes ? &*keyframes : nullptr));
    }
    if (page) {
        WriteText(page->file, PalettePage(page->facts, output));
    }
    const FramePtr picture = PngPictureOf(output);
    encoded.reset();
    effect.ReleaseOutput();
    png.Write(EncodePng(*picture));
    ThrowIfInterrupted();
    png.Commit();
    if (csv != nullptr) {
        csv->Commit();
    }
    if (page) {
        page->file.Commit();
    }
    return size;
}

// What fails where the footage cannot be read to its end, and the --frames
// that renders the frames before that.
std::string WithRemedy(const FootageDamage& damage, const RenderOptions& options)
{
    const int64_t frames = damage.frame() - options.start;
    return std::string(damage.what()) +
           (frames > 0 ? "; --frames " + std::to_string(frames) + " renders the frames before it"
                       : "");
}

RenderDone Render(RenderOptions& options);

} // namespace

RenderDone RunRender(RenderOptions options)
{
    try {
        return Render(options);
    } catch (const FootageDamage& damage) {
        throw ToolError(WithRemedy(damage, options));
    }
}

namespace {

RenderDone Render(RenderOptions& options)
{
    CatchInterrupts();
    CheckRenderOutputs(options);
    OutputFile png(options.output);
    std::optional<OutputFile> csv;
    if (options.colors) {
        csv.emplace(*options.colors);
    }
    std::optional<OutputFile> report;
    if (options.report) {
        report.emplace(*options.report);
    }
    const std::unique_ptr<Footage> footage = OpenFootage(options);
    ResolveRange(options, footage->info().rate);
    ChooseCrop(options, *footage);
    WarnOfBars(options, *footage);
    EffectInstance effect(options.plugin ? *options.plugin : DefaultPluginPath());
    SetUpEffect(effect, options);
    if (options.verbose) {
        Describe(effect, footage->info(), options);
    }

    const ColumnPlan plan = PlanColumns(*footage, options);
    WarnOfSparseKeyframes(plan, footage->info());
    const std::optional<int64_t> columns =
        options.columns ? plan.columns() : ExpectedFrames(footage->info(), options);
    if (columns) {
        effect.SetDuration(*columns); // column k renders at frame k
    }
    WidthWarnings warnings(options, columns);
    ProgressBar bar(columns, options.columns ? "columns" : "frames");
    const int64_t rendered = PlayFootage(effect, *footage, plan, options, bar, warnings);
    bar.Note("writing " + TextOf(options.output));
    std::optional<PageOutput> page;
    if (report) {
        const host::World& output = effect.output();
        page.emplace(PageOutput{*report, PageFacts(footage->info(), options, plan, rendered,
                                                   {output.width(), output.height()})});
    }
    const FrameSize size =
        WriteOutputs(effect, options, plan, rendered, png, csv ? &*csv : nullptr, page);
    bar.Finish(rendered);
    WarnAfter(options, plan, *footage, rendered);
    const std::string what = plan.frames()
                                 ? ColumnsText(rendered) + " over " + FramesText(*plan.frames())
                                 : FramesText(rendered);
    std::printf("%s: %s, %s, %s\n", TextOf(options.output).c_str(), what.c_str(),
                size.Text().c_str(), DepthText(options.depth).c_str());
    const int64_t frames = plan.frames() ? *plan.frames() : rendered;
    return {what, frames, static_cast<double>(frames) / footage->info().rate.PerSecond(),
            effect.VersionText()};
}

} // namespace

} // namespace tool
