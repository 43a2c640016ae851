#include "render_texts.h"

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

} // namespace tool
