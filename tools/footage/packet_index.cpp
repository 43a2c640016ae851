#include "packet_index.h"

#include "interrupt.h"
#include "stream_end.h"
#include "stream_tail.h"
#include "video_input.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace tool {

namespace {

constexpr int64_t PROGRESS_INTERVAL = 256; // packets between progress calls
// Room made at once for the packets of a stream that says how many it has,
// believed only up to this many (a damaged file may claim any number).
constexpr int64_t MAX_RESERVED_PACKETS = int64_t{1} << 22;

// The readers that seek by decoding time, onto any packet that has it.
constexpr std::string_view DECODING_TIME_SEEKERS[] = {"mpegts"};

struct PacketTime {
    int64_t pts;
    int64_t dts;
    bool key;
};

} // namespace

PacketIndex PacketIndex::Read(AVFormatContext& input, int stream,
                              const std::function<void(int64_t)>& progress)
{
    const PacketPtr packet(av_packet_alloc());
    if (!packet) {
        throw std::bad_alloc();
    }
    std::vector<PacketTime> times;
    if (const int64_t declared = input.streams[stream]->nb_frames; declared > 0) {
        times.reserve(static_cast<size_t>(std::min(declared, MAX_RESERVED_PACKETS)));
    }
    bool timestamped = true;
    StreamEnd end;
    StreamTail tail(input, stream);
    while (end.Read(input, stream, *packet)) {
        // Packets the container marks to be dropped after decoding (before
        // the start of an edit list) give out no frame.
        if (packet->stream_index == stream && (packet->flags & AV_PKT_FLAG_DISCARD) == 0) {
            timestamped = timestamped && packet->pts != AV_NOPTS_VALUE;
            times.push_back({packet->pts, packet->dts, (packet->flags & AV_PKT_FLAG_KEY) != 0});
            tail.Keep(*packet);
            if (times.size() % PROGRESS_INTERVAL == 0) {
                ThrowIfInterrupted();
                progress(static_cast<int64_t>(times.size()));
            }
        }
        av_packet_unref(packet.get());
    }

    PacketIndex index;
    index.cut_short_ = end.damaged();
    if (!index.cut_short_ && tail.EndsCutShort()) {
        // The last picture is cut short, as the container does not say:
        // it is not read, as a reader that says so drops it.
        times.pop_back();
        index.cut_short_ = true;
    }
    // The decoder gives frames out in the order of their timestamps.
    std::ranges::stable_sort(times, {}, &PacketTime::pts);
    if (index.cut_short_) {
        // Frames shown before the damage whose packets would come after
        // it (as B-frames' do) are missing: only those before the decoder's
        // reordering reaches are given out in order.
        const int64_t before = static_cast<int64_t>(times.size()) - ReorderDelay(input, stream);
        times.resize(static_cast<size_t>(std::max<int64_t>(before, 0)));
    }
    index.frames_ = static_cast<int64_t>(times.size());
    const auto same_time = [](const PacketTime& a, const PacketTime& b) { return a.pts == b.pts; };
    index.timestamped_ = timestamped && !times.empty() &&
                         std::ranges::adjacent_find(times, same_time) == times.end();
    if (!index.timestamped_) {
        return index;
    }
    const bool by_dts = IsReadByOneOf(input, DECODING_TIME_SEEKERS);
    index.pts_.reserve(times.size());
    for (const PacketTime& time : times) {
        // A keyframe without a decoding time of its own cannot be sought.
        if (time.key && !(by_dts && time.dts == AV_NOPTS_VALUE)) {
            index.keyframes_.push_back(static_cast<int64_t>(index.pts_.size()));
            if (by_dts) {
                index.keyframe_dts_.push_back(time.dts);
            }
        }
        index.pts_.push_back(time.pts);
    }
    return index;
}

std::optional<int64_t> PacketIndex::FrameAt(int64_t pts) const
{
    if (rate_) {
        const std::optional<int64_t> frame = rate_->FrameOf(pts);
        return frame && *frame < frames_ ? frame : std::nullopt;
    }
    const auto found = std::ranges::lower_bound(pts_, pts);
    if (found == pts_.end() || *found != pts) {
        return std::nullopt;
    }
    return found - pts_.begin();
}

int64_t PacketIndex::TimestampOf(int64_t frame) const
{
    if (!rate_) {
        return pts_[static_cast<size_t>(frame)];
    }
    const auto keyframe = std::ranges::lower_bound(keyframes_, frame);
    if (keyframe != keyframes_.end() && *keyframe == frame) {
        return keyframe_pts_[static_cast<size_t>(keyframe - keyframes_.begin())];
    }
    return rate_->TimeOf(frame);
}

int64_t PacketIndex::SeekTimestampOf(int64_t keyframe) const
{
    const auto found = std::ranges::lower_bound(keyframes_, keyframe);
    if (keyframe_dts_.empty() || found == keyframes_.end() || *found != keyframe) {
        return TimestampOf(keyframe);
    }
    return keyframe_dts_[static_cast<size_t>(found - keyframes_.begin())];
}

std::optional<int64_t> PacketIndex::KeyframeAtOrBefore(int64_t frame) const
{
    const auto after = std::ranges::upper_bound(keyframes_, frame);
    if (after == keyframes_.begin()) {
        return std::nullopt;
    }
    return *(after - 1);
}

std::vector<int64_t> PacketIndex::SpreadKeyframes(int64_t count) const
{
    std::vector<int64_t> spread;
    for (int64_t i = 0; i < count; ++i) {
        const std::optional<int64_t> keyframe =
            KeyframeAtOrBefore((2 * i + 1) * frames_ / (2 * count));
        if (keyframe && (spread.empty() || spread.back() != *keyframe)) {
            spread.push_back(*keyframe);
        }
    }
    return spread;
}

} // namespace tool
