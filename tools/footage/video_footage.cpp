#include "video_footage.h"

#include <algorithm>

namespace tool {

VideoFootage::VideoFootage(const std::string& path, std::optional<FrameRate> rate, Reading reading)
    : VideoFootage(OpenVideoFile(path, rate), reading)
{
}

VideoFootage::VideoFootage(OpenedVideo opened, Reading reading)
    : file_(std::move(opened.file)), reader_(file_, std::move(opened.input), reading)
{
}

int64_t VideoFootage::CountFrames(const std::function<void(int64_t)>& progress)
{
    if (index_) {
        return index_->frames();
    }
    if (reader_.started()) { // decoding is under way: count in a pass of its own
        index_ = PacketIndex::Read(*file_.Open(), file_.stream(), progress);
        reader_.Follow(*index_);
        return index_->frames();
    }
    // Nothing decoded yet: the pass reads the reader's input, open already,
    // rather than opening it again (for a long MP4, reading its index of
    // samples once more), and then goes back to its start.
    index_ = reader_.ReadIndex(progress);
    reader_.Follow(*index_);
    reader_.ReturnToStart();
    return index_->frames();
}

void VideoFootage::UseIndex(PacketIndex index)
{
    index_ = std::move(index);
    reader_.Follow(*index_);
}

std::vector<int64_t> VideoFootage::SpreadFrames(int64_t count) const
{
    if (reader_.seeks()) {
        return index_->SpreadKeyframes(count);
    }
    std::vector<int64_t> spread;
    const int64_t frames = index_ ? index_->frames() : 0;
    for (int64_t i = 0; i < std::min(count, frames); ++i) {
        spread.push_back((2 * i + 1) * frames / (2 * std::min(count, frames)));
    }
    return spread;
}

} // namespace tool
