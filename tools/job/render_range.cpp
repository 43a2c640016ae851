/*
 * Turns the asked frame numbers or times into a start and an optional count, and words the errors
 * about them. Positions are footage frames, while counts run from the start, so the start that
 * ResolveRange gives is also the one the texts need to name the right frame.
 */
#include "render_range.h"

#include "render_texts.h"

namespace tool {

namespace {

// "--start 20", or for a time "--start 0:01 (frame 24)".
std::string Named(const std::string& option, const FramePosition& position, int64_t frame)
{
    const std::string named = option + " " + position.text;
    return position.frame ? named : named + " (frame " + std::to_string(frame) + ")";
}

} // namespace

std::string StartText(const RenderOptions& options, int64_t start)
{
    return options.start ? Named("--start", *options.start, start)
                         : "--start " + std::to_string(start);
}

RenderRange ResolveRange(const RenderOptions& options, FrameRate rate)
{
    RenderRange range{0, options.frames};
    if (options.start) {
        range.start = options.start->FrameShown(rate);
    }
    if (!options.end) {
        return range;
    }
    const int64_t end = options.end->FramesBefore(rate);
    if (end <= range.start) {
        // The rate is told only when a position was given as a time, since frame numbers do not
        // depend on it.
        const bool timed = !options.end->frame || (options.start && !options.start->frame);
        throw CommandLineError(
            Named("--end", *options.end, end) + " is not after " +
            (options.start ? StartText(options, range.start) : "the first frame") +
            (timed ? " at " + rate.DecimalText() + " fps" : ""));
    }
    // Replaces any count from --frames. A start of 24 and an end of 48 give 24 frames, 24 to 47.
    range.frames = end - range.start;
    return range;
}

std::string NoFramesText(const std::string& name, int64_t frames, const RenderOptions& options,
                         int64_t start)
{
    if (start <= 0) {
        return name + " has no frames";
    }
    return name + " has " + FramesText(frames) + ", all skipped by " + StartText(options, start);
}

std::string WithRemedy(const FootageDamage& damage, int64_t start)
{
    // Damage at frame 100 with a start of 30 leaves 70 frames to offer; at or before the start,
    // nothing can be offered.
    const int64_t frames = damage.frame() - start;
    return std::string(damage.what()) +
           (frames > 0 ? "; --frames " + std::to_string(frames) + " renders the frames before it"
                       : "");
}

} // namespace tool
