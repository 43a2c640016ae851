/*
 * Prints the description to standard output as labelled lines, before the first frame is rendered.
 * Describe fixes the order and leaves out lines that do not apply; the helpers above it build the
 * longer texts, except DescribeLight, which prints its own. The parameters are read from the
 * effect itself, so it has to be set up by then.
 */
#include "render_description.h"

#include "cpu_level.h"
#include "crop_choice.h"
#include "hdr_signal.h"
#include "path_text.h"
#include "render_texts.h"

#include <cstdio>

namespace tool {

namespace {

// The rectangle lent, and where it came from.
std::string CropDescription(const FootageInfo& info, const RenderOptions& options,
                            const RenderPlan& plan)
{
    // Describe calls this only when a crop was asked for, so a plan without a rectangle is put
    // down to a search that found nothing.
    if (!plan.crop) {
        return "none: --crop auto found no black bars";
    }
    const std::string rect = plan.crop->Text() + " of " + info.Displayed().Text();
    if (!std::holds_alternative<AutoCrop>(options.crop)) {
        return rect + ", as given";
    }
    // The plan's rectangle is measured against the displayed size, so the bars are named as the
    // viewer sees them.
    return rect + ", inside black bars of " + BarsText(info.Displayed(), *plan.crop);
}

// "1080x1920 (coded 1920x1080, turned 90° clockwise to be shown)".
std::string SizeDescription(const FootageInfo& info)
{
    const std::string shown = info.Displayed().Text();
    if (info.rotation == 0) {
        return shown;
    }
    return shown + " (coded " + FrameSize{info.width, info.height}.Text() + ", turned " +
           std::to_string(info.rotation) + "° clockwise to be shown)";
}

// "29.97 fps (30000/1001): time scale 30000, time step 1001", and how a
// variable frame rate is played.
std::string TimeDescription(const FootageInfo& info)
{
    const FrameRate rate = info.rate;
    std::string text = rate.DecimalText() + " fps";
    // A whole rate needs no fraction: 25/1 goes straight on to time scale 25, time step 1.
    if (rate.denominator != 1) {
        text += " (" + rate.Text() + ")";
    }
    text += ": time scale " + std::to_string(rate.numerator) + ", time step " +
            std::to_string(rate.denominator);
    if (info.average_rate) {
        text += "; a variable frame rate (" + info.average_rate->DecimalText() +
                " fps on average), each frame the picture on screen at its time";
    }
    return text;
}

// The footage's frames that --start and --end name.
std::string RangeDescription(const RenderPlan& plan)
{
    const std::string first = "frames " + std::to_string(plan.start) + " to ";
    // A start of 100 with 50 frames reads "frames 100 to 149". Without a frame count the last
    // number is unknown.
    return plan.frames ? first + std::to_string(plan.start + *plan.frames - 1) : first + "the end";
}

// What is done to HDR footage's light, and to the light of any with --linear.
void DescribeLight(const FootageInfo& info, const RenderOptions& options)
{
    const HdrTransfer hdr = HdrTransferOf(info.transfer);
    // Footage that is not HDR matches neither branch and gets no line. The linear line below is
    // independent and can follow either.
    if (hdr != HdrTransfer::None && options.light.hdr == HdrHandling::AsIs) {
        std::printf("hdr         %s, lent as coded (--hdr as-is)\n", HdrTransferName(hdr));
    } else if (hdr != HdrTransfer::None) {
        std::printf("hdr         %s, tone-mapped to SDR BT.709: reference white (%.0f cd/m²) "
                    "to white, highlights rolled off to white at %.0f cd/m² by the Möbius "
                    "curve, colours outside BT.709 desaturated into it\n",
                    HdrTransferName(hdr), HDR_REFERENCE_WHITE, HDR_PEAK);
    }
    // The depth named here is the one the palette is written at, which may be 8 bits although the
    // effect works at 16.
    if (options.light.linear) {
        std::printf("linear      frames decoded with the sRGB curve and lent at 16 bits per "
                    "channel; the palette encoded back at %s\n",
                    DepthText(options.depth).c_str());
    }
}

} // namespace

void Describe(EffectInstance& effect, const FootageInfo& info, const RenderOptions& options,
              const RenderPlan& plan)
{
    std::printf("plug-in     %s, %s\n", TextOf(effect.path()).c_str(),
                effect.VersionText().c_str());
    // The list has to bring its own line ends, as the footage line follows it directly.
    std::printf("parameters\n%s", effect.ParameterList().c_str());
    std::printf("footage     %s: %s, %s", info.name.c_str(), info.format.c_str(),
                SizeDescription(info).c_str());
    // The footage line is ended by the time line's leading newline, so it closes properly whether
    // or not the count is known.
    if (info.frame_count) {
        std::printf(", %s", FramesText(*info.frame_count).c_str());
    }
    std::printf("\ntime        %s\n", TimeDescription(info).c_str());
    // A start of 0 without an end is the whole footage, which needs no range line.
    if (options.start || options.end) {
        std::printf("range       %s\n", RangeDescription(plan).c_str());
    }
    if (!std::holds_alternative<std::monostate>(options.crop)) {
        std::printf("crop        %s\n", CropDescription(info, options, plan).c_str());
    }
    if (plan.columns.at_keyframes()) {
        std::printf("columns     at keyframes: each column is lent the keyframe at or before its "
                    "frame, so the palette is approximate\n");
    }
    // Two levels are named because the environment variable can make the one in use differ from
    // what the processor offers.
    std::printf("processor   %s: the conversion's passes at that level (the processor has %s; "
                "CHROMASTRANDER_CPU forces one)\n",
                CpuLevelName(ChosenCpuLevel()), ProcessorLevelsText().c_str());
    std::printf("mode        %s, %s\n", options.mode == PaletteMode::Color ? "color" : "luminance",
                DepthText(options.depth).c_str());
    DescribeLight(info, options);
    // Sends the text out now, so that buffered output does not appear after the progress bar and
    // warnings on standard error.
    std::fflush(stdout);
}

} // namespace tool
