#include "render_description.h"

#include "cpu_level.h"
#include "hdr_signal.h"
#include "path_text.h"
#include "picture_crop.h"
#include "render_texts.h"

#include <cstdio>

namespace tool {

namespace {

// The rectangle lent, and where it came from.
std::string CropDescription(const FootageInfo& info, const RenderOptions& options)
{
    if (!options.crop) {
        return "none: --crop auto found no black bars";
    }
    const std::string rect = options.crop->Text() + " of " + std::to_string(info.width) + "x" +
                             std::to_string(info.height);
    if (!options.crop_auto) {
        return rect + ", as given";
    }
    return rect + ", inside black bars of " + BarsText({info.width, info.height}, *options.crop);
}

// The footage's frames that --start and --end name.
std::string RangeDescription(const RenderOptions& options)
{
    const std::string first = "frames " + std::to_string(options.start) + " to ";
    return options.frames ? first + std::to_string(options.start + *options.frames - 1)
                          : first + "the end";
}

// What is done to HDR footage's light, and to the light of any with --linear.
void DescribeLight(const FootageInfo& info, const RenderOptions& options)
{
    const HdrTransfer hdr = HdrTransferOf(info.transfer);
    if (hdr != HdrTransfer::None && options.light.hdr == HdrHandling::AsIs) {
        std::printf("hdr         %s, lent as coded (--hdr as-is)\n", HdrTransferName(hdr));
    } else if (hdr != HdrTransfer::None) {
        std::printf("hdr         %s, tone-mapped to SDR BT.709: reference white (%.0f cd/m²) "
                    "to white, highlights rolled off to white at %.0f cd/m² by the Möbius "
                    "curve, colours outside BT.709 desaturated into it\n",
                    HdrTransferName(hdr), HDR_REFERENCE_WHITE, HDR_PEAK);
    }
    if (options.light.linear) {
        std::printf("linear      frames decoded with the sRGB curve and lent at 16 bits per "
                    "channel; the palette encoded back at %s\n",
                    DepthText(options.depth).c_str());
    }
}

} // namespace

void Describe(EffectInstance& effect, const FootageInfo& info, const RenderOptions& options)
{
    std::printf("plug-in     %s, %s\n", TextOf(effect.path()).c_str(),
                effect.VersionText().c_str());
    std::printf("parameters\n%s", effect.ParameterList().c_str());
    std::printf("footage     %s: %s, %dx%d", info.name.c_str(), info.format.c_str(), info.width,
                info.height);
    if (info.frame_count) {
        std::printf(", %s", FramesText(*info.frame_count).c_str());
    }
    std::printf("\ntime        %s fps: time scale %d, time step %d\n", info.rate.Text().c_str(),
                info.rate.numerator, info.rate.denominator);
    if (options.start_at || options.end_at) {
        std::printf("range       %s\n", RangeDescription(options).c_str());
    }
    if (options.crop || options.crop_auto) {
        std::printf("crop        %s\n", CropDescription(info, options).c_str());
    }
    if (options.keyframes) {
        std::printf("columns     at keyframes: each column is lent the keyframe at or before its "
                    "frame, so the palette is approximate\n");
    }
    std::printf("processor   %s: the conversion's passes at that level (the processor has %s; "
                "CHROMASTRANDER_CPU forces one)\n",
                CpuLevelName(ChosenCpuLevel()), ProcessorLevelsText().c_str());
    std::printf("mode        %s, %s\n", options.mode == PaletteMode::Color ? "color" : "luminance",
                DepthText(options.depth).c_str());
    DescribeLight(info, options);
    std::fflush(stdout);
}

} // namespace tool
