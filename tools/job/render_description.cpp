#include "render_description.h"

#include "render_texts.h"

#include <cstdio>

namespace tool {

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
    if (options.keyframes) {
        std::printf("columns     at keyframes: each column is lent the keyframe at or before its "
                    "frame, so the palette is approximate\n");
    }
    std::printf("mode        %s, %s\n", options.mode == PaletteMode::Color ? "color" : "luminance",
                DepthText(options.depth).c_str());
    std::fflush(stdout);
}

} // namespace tool
