#include "render_description.h"

#include "hdr_signal.h"
#include "render_texts.h"

#include <cstdio>

namespace tool {

namespace {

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
    DescribeLight(info, options);
    std::fflush(stdout);
}

} // namespace tool
