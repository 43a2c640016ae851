// The packet index from the container's list of keyframes: for a long
// Matroska film, a few thousand packets read instead of every one (the
// whole file, gigabytes of it).
#include "packet_index.h"

#include "stream_end.h"
#include "video_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <numeric>
#include <span>
#include <string_view>

namespace tool {

namespace {

// Containers whose demuxer lists the keyframes it can seek to, with their
// own presentation times, in the stream's index entries.
constexpr std::string_view LISTING_CONTAINERS[] = {"matroska,webm"};

// More packets than this in a run read (the start's two keyframe
// intervals, or the last), and the footage is read through instead.
constexpr int64_t MAX_PACKETS_READ = 8192;
// A frame's time lies within a tick and a half of the rate's: rounded to
// the container's time base once, or twice where it was remuxed, and the
// first frame's time, which the rate starts from, rounded as well.
constexpr int64_t TOLERANCE_HALF_TICKS = 3;
// With fewer ticks a frame, a tick and a half could reach the next frame.
constexpr int64_t MIN_TICKS_PER_FRAME = 4;
// The rates footage is made at, tried after the stream's own and those
// near the rate of its first keyframe interval.
constexpr AVRational COMMON_RATES[] = {
    {24000, 1001}, {24, 1},       {25, 1}, {30000, 1001}, {30, 1},        {48000, 1001}, {48, 1},
    {50, 1},       {60000, 1001}, {60, 1}, {100, 1},      {120000, 1001}, {120, 1},
};
constexpr int64_t NTSC_NUMERATOR = 1000; // NTSC's rates: 1000/1001 of a whole one
constexpr int64_t NTSC_DENOMINATOR = 1001;

struct PacketSeen {
    int64_t pts;
    bool key;
};

// The stream's next packet; none at the end of the input, or at damage.
class PacketReader {
  public:
    PacketReader(AVFormatContext& input, int stream, bool sought) : input_(input), stream_(stream)
    {
        if (!packet_) {
            throw std::bad_alloc();
        }
        if (sought) {
            end_.Sought();
        }
    }

    // False at the end; `usable` false where the packet has no timestamp
    // or is to be dropped.
    bool Next(PacketSeen& seen, bool& usable)
    {
        while (end_.Read(input_, stream_, *packet_)) {
            const bool ours = packet_->stream_index == stream_;
            seen = {packet_->pts, (packet_->flags & AV_PKT_FLAG_KEY) != 0};
            usable = packet_->pts != AV_NOPTS_VALUE && (packet_->flags & AV_PKT_FLAG_DISCARD) == 0;
            av_packet_unref(packet_.get());
            if (ours) {
                return true;
            }
        }
        return false;
    }
    // Once Next has said false: whether the footage ended on damage, which
    // the pass over every packet tells where it lies.
    bool damaged() const { return end_.damaged(); }

  private:
    AVFormatContext& input_;
    int stream_;
    PacketPtr packet_{av_packet_alloc()};
    StreamEnd end_;
};

// The first two keyframe intervals: the packets from the first, a
// keyframe, up to the third keyframe; none where the footage ends first.
std::optional<std::vector<PacketSeen>> ReadStart(AVFormatContext& input, int stream)
{
    PacketReader reader(input, stream, false);
    std::vector<PacketSeen> run;
    int keyframes = 0;
    PacketSeen seen{};
    bool usable = false;
    while (reader.Next(seen, usable)) {
        if (!usable || (run.empty() && !seen.key) ||
            static_cast<int64_t>(run.size()) >= MAX_PACKETS_READ) {
            return std::nullopt;
        }
        if (seen.key && ++keyframes == 3) {
            return run;
        }
        run.push_back(seen);
    }
    return std::nullopt; // short footage is read through, which costs little
}

// From the last keyframe listed, at `last`, to the end: the packets from
// that keyframe's on; none where another keyframe comes after it (the
// list leaves one out), the run is long or ends on damage.
std::optional<std::vector<PacketSeen>> ReadEnd(AVFormatContext& input, int stream, int64_t last)
{
    if (av_seek_frame(&input, stream, last, AVSEEK_FLAG_BACKWARD) < 0) {
        return std::nullopt;
    }
    PacketReader reader(input, stream, true);
    std::vector<PacketSeen> run;
    bool found = false;
    int64_t read = 0;
    PacketSeen seen{};
    bool usable = false;
    while (reader.Next(seen, usable)) {
        if (!usable || ++read > MAX_PACKETS_READ) {
            return std::nullopt;
        }
        if (!found) {
            // A seek may land a few packets before the keyframe.
            found = seen.key && seen.pts == last;
            if (!found) {
                continue;
            }
        } else if (seen.key) {
            return std::nullopt;
        }
        run.push_back(seen);
    }
    if (!found || reader.damaged()) {
        return std::nullopt;
    }
    return run;
}

std::vector<int64_t> ListedKeyframes(AVStream& stream)
{
    std::vector<int64_t> listed;
    const int entries = avformat_index_get_entries_count(&stream);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
        if (entry != nullptr && (entry->flags & AVINDEX_KEYFRAME) != 0) {
            listed.push_back(entry->timestamp);
        }
    }
    std::ranges::sort(listed);
    const auto [first, last] = std::ranges::unique(listed);
    listed.erase(first, last);
    return listed;
}

// The times of the run's packets at or after `from` and before `to`, in
// the order the frames are shown.
std::vector<int64_t> ShownBetween(std::span<const PacketSeen> run, int64_t from, int64_t to)
{
    std::vector<int64_t> times;
    for (const PacketSeen& packet : run) {
        if (packet.pts >= from && packet.pts < to) {
            times.push_back(packet.pts);
        }
    }
    std::ranges::sort(times);
    return times;
}

// The rates to try: the stream's own, those near the rate the first
// interval's frames give, the common ones.
std::vector<AVRational> RatesToTry(const AVStream& stream, int64_t frames, int64_t ticks)
{
    std::vector<AVRational> rates{stream.avg_frame_rate, stream.r_frame_rate};
    const double seconds = static_cast<double>(ticks) * av_q2d(stream.time_base);
    if (seconds > 0) {
        const double rate = static_cast<double>(frames) / seconds;
        const auto whole = static_cast<int>(std::lround(rate));
        const auto ntsc = static_cast<int>(std::lround(rate * NTSC_DENOMINATOR / NTSC_NUMERATOR));
        rates.push_back({whole, 1});
        rates.push_back({ntsc * static_cast<int>(NTSC_NUMERATOR), NTSC_DENOMINATOR});
    }
    rates.insert(rates.end(), std::begin(COMMON_RATES), std::end(COMMON_RATES));
    return rates;
}

// The rate's frame times from `origin` in the stream's time base; none for
// a rate that is none, or whose frames are too few ticks apart.
std::optional<PacketIndex::Rate> RateFrom(AVRational rate, AVRational time_base, int64_t origin)
{
    if (rate.num <= 0 || rate.den <= 0 || time_base.num <= 0 || time_base.den <= 0) {
        return std::nullopt;
    }
    int64_t numerator = int64_t{time_base.den} * rate.den;
    int64_t denominator = int64_t{time_base.num} * rate.num;
    const int64_t common = std::gcd(numerator, denominator);
    numerator /= common;
    denominator /= common;
    if (numerator < MIN_TICKS_PER_FRAME * denominator) {
        return std::nullopt;
    }
    return PacketIndex::Rate{origin, numerator, denominator};
}

// Whether the times are frames `first`, first + 1, ... at the rate.
bool FollowOn(const PacketIndex::Rate& rate, std::span<const int64_t> times, int64_t first)
{
    for (size_t i = 0; i < times.size(); ++i) {
        if (rate.FrameOf(times[i]) != first + static_cast<int64_t>(i)) {
            return false;
        }
    }
    return true;
}

// The listed keyframes' frames at the rate, ascending; none where one is
// off the rate's times.
std::optional<std::vector<int64_t>> FramesOf(const PacketIndex::Rate& rate,
                                             std::span<const int64_t> listed)
{
    std::vector<int64_t> frames;
    for (const int64_t pts : listed) {
        const std::optional<int64_t> frame = rate.FrameOf(pts);
        if (!frame || (!frames.empty() && *frame <= frames.back())) {
            return std::nullopt;
        }
        frames.push_back(*frame);
    }
    return frames;
}

} // namespace

int64_t PacketIndex::Rate::TimeOf(int64_t frame) const
{
    return origin + (2 * frame * step_numerator + step_denominator) / (2 * step_denominator);
}

std::optional<int64_t> PacketIndex::Rate::FrameOf(int64_t pts) const
{
    // Times before the origin by less than the tolerance are its frame's.
    const int64_t since = pts - origin;
    const int64_t most = std::numeric_limits<int64_t>::max() / (4 * step_denominator);
    if (since < -1 || since > most) {
        return std::nullopt;
    }
    const int64_t scaled = std::max<int64_t>(since, 0) * step_denominator;
    const int64_t frame = (2 * scaled + step_numerator) / (2 * step_numerator);
    const int64_t off = since * step_denominator - frame * step_numerator;
    if (2 * std::abs(off) > TOLERANCE_HALF_TICKS * step_denominator) {
        return std::nullopt;
    }
    return frame;
}

bool PacketIndex::ListsKeyframes(const AVFormatContext& input)
{
    return IsReadByOneOf(input, LISTING_CONTAINERS) && input.pb != nullptr &&
           (input.pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;
}

std::optional<PacketIndex> PacketIndex::FromKeyframeList(AVFormatContext& input, int stream)
{
    if (!ListsKeyframes(input)) {
        return std::nullopt;
    }
    const std::optional<std::vector<PacketSeen>> start = ReadStart(input, stream);
    if (!start) {
        return std::nullopt;
    }
    const auto second = std::ranges::find_if(start->begin() + 1, start->end(), &PacketSeen::key);
    if (second == start->end()) {
        return std::nullopt;
    }
    // The frames shown before the second keyframe, all of them read: an
    // open picture group's frames shown before its keyframe come after it,
    // before the next keyframe.
    const int64_t origin = std::ranges::min(*start, {}, &PacketSeen::pts).pts;
    const std::vector<int64_t> first = ShownBetween(*start, origin, second->pts);

    // Matroska reads its list of keyframes at the first seek.
    AVStream& video = *input.streams[stream];
    if (av_seek_frame(&input, stream, start->front().pts, AVSEEK_FLAG_BACKWARD) < 0) {
        return std::nullopt;
    }
    const std::vector<int64_t> listed = ListedKeyframes(video);
    // The list holds the start's two keyframes, and none before or between.
    if (listed.size() < 2 || listed[0] != start->front().pts || listed[1] != second->pts) {
        return std::nullopt;
    }
    const std::optional<std::vector<PacketSeen>> end = ReadEnd(input, stream, listed.back());
    if (!end) {
        return std::nullopt;
    }
    const std::vector<int64_t> last =
        ShownBetween(*end, listed.back(), std::numeric_limits<int64_t>::max());

    for (const AVRational tried :
         RatesToTry(video, static_cast<int64_t>(first.size()), second->pts - origin)) {
        const std::optional<Rate> rate = RateFrom(tried, video.time_base, origin);
        if (!rate || !FollowOn(*rate, first, 0) ||
            rate->FrameOf(second->pts) != static_cast<int64_t>(first.size())) {
            continue;
        }
        std::optional<std::vector<int64_t>> keyframes = FramesOf(*rate, listed);
        if (!keyframes || !FollowOn(*rate, last, keyframes->back())) {
            continue;
        }
        PacketIndex index;
        index.frames_ = keyframes->back() + static_cast<int64_t>(last.size());
        index.timestamped_ = true;
        index.rate_ = rate;
        index.keyframes_ = std::move(*keyframes);
        index.keyframe_pts_ = listed;
        return index;
    }
    return std::nullopt;
}

} // namespace tool
