#include "render_job.h"

#include "builtin_footage.h"
#include "column_plan.h"
#include "conformed_footage.h"
#include "crop_choice.h"
#include "effect_instance.h"
#include "frame_pipeline.h"
#include "interrupt.h"
#include "linear_light.h"
#include "output_checks.h"
#include "output_file.h"
#include "page_facts.h"
#include "palette_csv.h"
#include "palette_page.h"
#include "path_text.h"
#include "plugin_location.h"
#include "png_encoder.h"
#include "progress_bar.h"
#include "render_description.h"
#include "render_plan.h"
#include "render_range.h"
#include "render_texts.h"
#include "render_warnings.h"
#include "tool_error.h"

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
    std::optional<ProgressBar> counting;
    // --keyframes decodes a keyframe here and there, each alone.
    return OpenVideo(options.footage, options.rate,
                     CountingProgress(counting, "in " + options.footage),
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
int64_t PlayFootage(EffectInstance& effect, Footage& footage, const RenderPlan& plan,
                    const RenderOptions& options, ProgressBar& bar, WidthWarnings& warnings)
{
    const host::Depth depth = WorkingDepth(options);
    const ColumnPlan& columns = plan.columns;
    FramePipeline pipeline(footage, columns, plan.start, depth,
                           CodedCrop(plan.crop, footage.info()), options.light);
    std::optional<FramePipeline::Layer> next = pipeline.Next();
    if (!next) {
        throw ToolError(
            NoFramesText(footage.info().name, footage.FramesSeen(), options, plan.start));
    }
    effect.SetOutput({1, 1}, depth);
    int64_t lent = next->frame;
    bool lent_last = next->last;
    Lend(effect, pipeline, std::move(next->world));
    const FootageInfo& info = footage.info();
    for (int64_t column = 0;; ++column) {
        ThrowIfInterrupted();
        if (columns.FrameOf(column) != lent) {
            next = pipeline.Next();
            if (!next) { // the pipeline marks the last frame, so this is never reached
                throw ToolError(info.name + " ended before frame " +
                                std::to_string(columns.FrameOf(column)));
            }
            lent = next->frame;
            lent_last = next->last;
            Lend(effect, pipeline, std::move(next->world));
        }
        const bool last = (columns.columns() && column + 1 >= *columns.columns()) ||
                          (lent_last && columns.FrameOf(column + 1) != lent);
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

// The files a render writes, each replaced only once it is whole.
struct RenderOutputs {
    OutputFile png;
    std::optional<OutputFile> csv;    // --colors
    std::optional<OutputFile> report; // --report
};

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
FrameSize WriteOutputs(EffectInstance& effect, const RenderOptions& options, const RenderPlan& plan,
                       int64_t rendered, OutputFile& png, OutputFile* csv,
                       const std::optional<PageOutput>& page)
{
    std::optional<host::World> encoded = Encoded(effect, options);
    const host::World& output = encoded ? *encoded : effect.output();
    const FrameSize size{output.width(), output.height()};
    if (csv != nullptr) {
        const int64_t columns = std::min(rendered, MAX_COLUMNS);
        std::optional<CsvKeyframes> keyframes;
        if (plan.columns.at_keyframes()) {
            keyframes.emplace(CsvKeyframes{{}, plan.columns.FramesLent()});
            for (int64_t column = 0; column < columns; ++column) {
                keyframes->frames.push_back(plan.start + plan.columns.FrameOf(column));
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

// Plays the footage through the effect as `plan` says and writes the
// outputs.
RenderDone Play(const RenderOptions& options, const RenderPlan& plan, Footage& footage,
                RenderOutputs& outputs)
{
    EffectInstance effect(options.plugin ? *options.plugin : DefaultPluginPath());
    SetUpEffect(effect, options);
    const FootageInfo& info = footage.info();
    if (options.verbose) {
        Describe(effect, info, options, plan);
    }

    WarnOfSparseKeyframes(plan.columns, info);
    if (plan.expected_columns) {
        effect.SetDuration(*plan.expected_columns); // column k renders at frame k
    }
    WidthWarnings warnings(options, plan.expected_columns);
    ProgressBar bar(plan.expected_columns, options.columns ? "columns" : "frames");
    const int64_t rendered = PlayFootage(effect, footage, plan, options, bar, warnings);
    bar.Note("writing " + TextOf(options.output));
    std::optional<PageOutput> page;
    if (outputs.report) {
        const host::World& output = effect.output();
        page.emplace(PageOutput{*outputs.report, PageFacts(info, options, plan, rendered,
                                                           {output.width(), output.height()})});
    }
    const FrameSize size = WriteOutputs(effect, options, plan, rendered, outputs.png,
                                        outputs.csv ? &*outputs.csv : nullptr, page);
    bar.Finish(rendered);
    WarnAfter(options, plan, footage, rendered);
    const std::optional<int64_t> spread = plan.columns.frames();
    const std::string what =
        spread ? ColumnsText(rendered) + " over " + FramesText(*spread) : FramesText(rendered);
    std::printf("%s: %s, %s, %s\n", TextOf(options.output).c_str(), what.c_str(),
                size.Text().c_str(), DepthText(options.depth).c_str());
    const int64_t frames = spread ? *spread : rendered;
    return {what, frames, static_cast<double>(frames) / info.rate.PerSecond(),
            effect.VersionText()};
}

} // namespace

RenderDone RunRender(const RenderOptions& options)
{
    CatchInterrupts();
    CheckRenderOutputs(options);
    RenderOutputs outputs{OutputFile(options.output), {}, {}};
    if (options.colors) {
        outputs.csv.emplace(*options.colors);
    }
    if (options.report) {
        outputs.report.emplace(*options.report);
    }
    const std::unique_ptr<Footage> footage =
        RemedyingDamage(0, [&options] { return OpenFootage(options); });
    const RenderPlan plan = PlanRender(options, *footage);
    return RemedyingDamage(plan.start, [&] { return Play(options, plan, *footage, outputs); });
}

} // namespace tool
