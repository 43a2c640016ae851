/*
 * Words counts, depths and times for messages, using the singular for exactly one.
 */
#include "render_texts.h"

#include <cstdio>

namespace tool {

std::string FramesText(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

std::string ColumnsText(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " column" : " columns");
}

std::string DepthText(host::Depth depth)
{
    return depth == host::Depth::Eight ? "8 bits per channel" : "16 bits per channel";
}

std::string DurationText(double seconds)
{
    // Rounds to the nearest second before splitting into fields, so that 59.6 becomes "1:00" and
    // never "0:60"; 3599.5 likewise reaches the hour form as "1:00:00".
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

} // namespace tool
