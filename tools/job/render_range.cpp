#include "render_range.h"

#include "tool_error.h"

namespace tool {

namespace {

// "--start 20", or for a time "--start 0:01 (frame 24)".
std::string Named(const std::string& option, const FramePosition& position, int64_t frame)
{
    const std::string named = option + " " + position.text;
    return position.frame ? named : named + " (frame " + std::to_string(frame) + ")";
}

} // namespace

std::string StartText(const RenderOptions& options)
{
    return options.start_at ? Named("--start", *options.start_at, options.start)
                            : "--start " + std::to_string(options.start);
}

void ResolveRange(RenderOptions& options, FrameRate rate)
{
    if (options.start_at) {
        options.start = options.start_at->FrameShown(rate);
    }
    if (!options.end_at) {
        return;
    }
    const int64_t end = options.end_at->FramesBefore(rate);
    if (end <= options.start) {
        const bool timed = !options.end_at->frame || (options.start_at && !options.start_at->frame);
        throw CommandLineError(Named("--end", *options.end_at, end) + " is not after " +
                               (options.start_at ? StartText(options) : "the first frame") +
                               (timed ? " at " + rate.DecimalText() + " fps" : ""));
    }
    options.frames = end - options.start;
}

} // namespace tool
