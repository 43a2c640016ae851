#include "render_description.h"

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
    if (options.start_at || options.end_at) {
        std::printf("range       %s\n", RangeDescription(options).c_str());
    }
    if (options.crop || options.crop_auto) {
        std::printf("crop        %s\n", CropDescription(info, options).c_str());
    }
    std::printf("mode        %s, %s\n", options.mode == PaletteMode::Color ? "color" : "luminance",
                DepthText(options.depth).c_str());
    std::fflush(stdout);
}

} // namespace tool
