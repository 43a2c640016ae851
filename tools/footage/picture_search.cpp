#include "picture_search.h"

#include "video_footage.h"

#include <stop_token>

namespace tool {

namespace {

// Looks at frame `frame` of `footage` (later than the last looked at);
// false when the footage ends before it.
bool LookAt(VideoFootage& footage, int64_t frame, PictureArea& area)
{
    if (!footage.MoveTo(frame, std::stop_token{})) {
        return false;
    }
    const DecodedFrame decoded = footage.TakeCurrent();
    area.Look(*decoded.picture);
    return true;
}

} // namespace

PictureArea LookAcrossFootage(const std::string& path, int64_t most, const SearchProgress& progress)
{
    VideoFootage footage(path, std::nullopt, Reading::HereAndThere);
    PictureArea area({footage.info().width, footage.info().height});
    footage.CountFrames(progress.counted);
    const std::vector<int64_t> frames = footage.SpreadFrames(most);
    const auto total = static_cast<int64_t>(frames.size());
    for (int64_t i = 0; i < total && LookAt(footage, frames[static_cast<size_t>(i)], area); ++i) {
        progress.looked(i + 1, total);
    }
    return area;
}

} // namespace tool
