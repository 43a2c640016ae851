/*
 * Gathers what a finished render can say about itself into the facts of the palette page. Some
 * facts are typed fields, and the rest are pairs of label and text in the order they are added.
 * Lines for keyframes, crop, HDR, linear light and the flush are added only when they apply, so a
 * plain render has a short header.
 */
#include "page_facts.h"

#include "hdr_signal.h"
#include "path_text.h"
#include "program_version.h"
#include "render_texts.h"

namespace tool {

namespace {

// "240 (0 to 239)": how many frames were lent, and their numbers in the
// footage.
std::string FramesLent(int64_t frames, int64_t start)
{
    // The second number is the last frame lent, not one past it, hence the minus one.
    return std::to_string(frames) + " (" + std::to_string(start) + " to " +
           std::to_string(start + frames - 1) + ")";
}

// "29.97 fps", or for a variable frame rate "30 fps, from a variable
// frame rate (24.99 fps on average)".
std::string RateText(const FootageInfo& info)
{
    const std::string rate = info.rate.DecimalText() + " fps";
    return info.average_rate ? rate + ", from a variable frame rate (" +
                                   info.average_rate->DecimalText() + " fps on average)"
                             : rate;
}

std::string Title(const std::string& name)
{
    // A name without a file part, such as one ending in a slash, is kept whole so that the title
    // is not empty.
    const std::string file = TextOf(PathOf(name).filename());
    return file.empty() ? name : file;
}

} // namespace

PalettePageFacts PageFacts(const FootageInfo& info, const RenderOptions& options,
                           const RenderPlan& plan, int64_t rendered, FrameSize size)
{
    const ColumnPlan& columns = plan.columns;
    PalettePageFacts facts;
    facts.title = Title(info.name);
    facts.rate = info.rate;
    facts.start = plan.start;
    facts.rendered = rendered;
    facts.table = MAX_COLUMNS;
    // The column count is passed on only along with a frame count, so the page never gets a spread
    // with columns but no frames.
    facts.spread_columns = columns.frames() ? columns.columns() : std::nullopt;
    facts.spread_frames = columns.frames();
    if (options.flush_at && *options.flush_at < rendered) { // else never pressed
        facts.flush_at = options.flush_at;
    }

    // Without a spread each column renders its own frame, so the columns rendered are also the
    // frames lent. With 1000 frames over 200 columns, the line counts 1000 frames and adds the 200
    // columns after them.
    const int64_t frames = columns.frames().value_or(rendered);
    facts.details = {
        {"Footage", info.name},
        {"Frames", FramesLent(frames, plan.start) +
                       (columns.frames() ? ", over " + ColumnsText(rendered) : "")},
        {"Rate", RateText(info)},
        {"Size", info.Displayed().Text()},
        {"Palette", size.Text()},
        {"Mode", options.mode == PaletteMode::Color ? "color" : "luminance"},
        {"Depth", DepthText(options.depth)},
    };
    if (columns.at_keyframes()) {
        facts.keyframes = columns.KeyframesLent();
        const int64_t keyframes = columns.FramesLent();
        facts.details.emplace_back(
            "Keyframes", "approximate: each column lent the keyframe at or before its frame, " +
                             std::to_string(keyframes) +
                             (keyframes == 1 ? " keyframe in all" : " keyframes in all"));
    }
    if (plan.crop) {
        // The crop option still tells whether the rectangle was searched for or given; the plan
        // holds just the result.
        const bool found = std::holds_alternative<AutoCrop>(options.crop);
        facts.details.emplace_back("Crop",
                                   plan.crop->Text() + (found ? ", inside black bars" : ""));
    }
    if (const HdrTransfer hdr = HdrTransferOf(info.transfer); hdr != HdrTransfer::None) {
        facts.details.emplace_back("HDR", std::string(HdrTransferName(hdr)) +
                                              (options.light.hdr == HdrHandling::AsIs
                                                   ? ", lent as coded"
                                                   : ", tone-mapped to SDR"));
    }
    if (options.light.linear) {
        facts.details.emplace_back("Light", "linear (the sRGB curve)");
    }
    // Tests the fact and not the option: with 240 columns rendered, a flush at 240 was dropped
    // above and gets no line.
    if (facts.flush_at) {
        facts.details.emplace_back("Flush Buffer",
                                   "pressed before column " + std::to_string(*options.flush_at));
    }
    facts.details.emplace_back("Version", ProgramVersion());
    return facts;
}

} // namespace tool
