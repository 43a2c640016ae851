// The frames a render takes from the footage, as --start and --end name
// them: frame numbers, or times, which need the footage's rate and so are
// turned into frames only once it is open.
#pragma once

#include "frame_rate.h"
#include "render_options.h"
#include "tool_error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tool {

struct RenderRange {
    int64_t start = 0;             // footage frames skipped before the first rendered
    std::optional<int64_t> frames; // at most this many rendered; none: to the end
};

// --start and --end (or --frames) at `rate`: a start time begins at the
// frame on screen then, and --end leaves out the frames that start at or
// after it. Throws CommandLineError when --end does not come after --start.
RenderRange ResolveRange(const RenderOptions& options, FrameRate rate);

// "--start 150", or for a time "--start 0:01 (frame 24)": how --start was
// asked and, from `start`, the frame it names.
std::string StartText(const RenderOptions& options, int64_t start);

// "NAME has 20 frames, all skipped by --start 30", or "NAME has no frames":
// footage of `frames` frames that leaves none to render from `start` on.
std::string NoFramesText(const std::string& name, int64_t frames, const RenderOptions& options,
                         int64_t start);

// What fails where the footage cannot be read to its end, and the --frames
// that renders the frames before that, counted from `start`.
std::string WithRemedy(const FootageDamage& damage, int64_t start);

// Runs `step`, telling damage to the footage that it meets with its remedy.
template <typename Step> auto RemedyingDamage(int64_t start, const Step& step)
{
    try {
        return step();
    } catch (const FootageDamage& damage) {
        throw ToolError(WithRemedy(damage, start));
    }
}

} // namespace tool
