#include "stream_tail.h"

#include "interrupt.h"
#include "video_input.h"

#include <new>
#include <string_view>

namespace tool {

namespace {

// The readers that give a cut picture as the stream's last packet, with no
// sign of the cut: MPEG-TS, and a raw H.264 stream.
constexpr std::string_view SILENTLY_CUT_CONTAINERS[] = {"mpegts", "h264"};
// Packets kept from a keyframe on, at most: twelve seconds at 25 fps, more
// than x264 puts between keyframes unless told otherwise, and far more than
// a broadcast's or a camera's stream has. A stream whose keyframes are
// further apart is not checked: decoding that much on one thread would slow
// the count of its frames too much.
constexpr size_t MAX_PACKETS_KEPT = 300;
// And at most this many bytes of them (with the run before, twice that).
constexpr int64_t MAX_BYTES_KEPT = int64_t{64} << 20;
constexpr int64_t INTERRUPT_INTERVAL = 32; // packets decoded between checks

PacketPtr CopyOf(const AVPacket& packet)
{
    PacketPtr copy(av_packet_alloc());
    if (!copy || av_packet_ref(copy.get(), &packet) < 0) {
        throw std::bad_alloc();
    }
    return copy;
}

// A decoder on one thread that decodes reference pictures only, without
// the loop filter: the pictures after them need them, and the errors found
// in a picture do not depend on the filter.
CodecContextPtr OpenTailDecoder(const AVCodecParameters& parameters)
{
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) {
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        throw std::bad_alloc();
    }
    if (avcodec_parameters_to_context(context.get(), &parameters) < 0) {
        return nullptr;
    }
    context->thread_count = 1;
    context->skip_frame = AVDISCARD_NONREF;
    context->skip_loop_filter = AVDISCARD_ALL;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return context;
}

} // namespace

StreamTail::StreamTail(const AVFormatContext& input, int stream)
{
    if (IsReadByOneOf(input, SILENTLY_CUT_CONTAINERS)) {
        parameters_ = input.streams[stream]->codecpar;
    }
}

void StreamTail::Keep(const AVPacket& packet)
{
    if (parameters_ == nullptr) {
        return;
    }
    if ((packet.flags & AV_PKT_FLAG_KEY) != 0) {
        before_ = std::move(current_);
        current_.clear();
        current_bytes_ = 0;
        too_long_ = false;
    } else if (too_long_ || current_.size() >= MAX_PACKETS_KEPT ||
               current_bytes_ + packet.size > MAX_BYTES_KEPT) {
        too_long_ = true;
        before_.clear();
        current_.clear();
        return;
    }
    current_.push_back(CopyOf(packet));
    current_bytes_ += packet.size;
}

bool StreamTail::EndsCutShort() const
{
    // Decoding needs a keyframe to start from: a stream that has none (or
    // only the pictures before its first) cannot be told.
    if (current_.empty() || too_long_ || (current_.front()->flags & AV_PKT_FLAG_KEY) == 0) {
        return false;
    }
    // A picture shown before the last keyframe may refer to pictures
    // before that keyframe.
    const AVPacket& keyframe = *current_.front();
    const AVPacket& last = *current_.back();
    const bool leading =
        keyframe.pts != AV_NOPTS_VALUE && last.pts != AV_NOPTS_VALUE && last.pts < keyframe.pts;
    if (!leading) {
        return !DecodesWhole({&current_});
    }
    return !before_.empty() && !DecodesWhole({&before_, &current_});
}

bool StreamTail::DecodesWhole(const std::vector<const Packets*>& runs) const
{
    const CodecContextPtr context = OpenTailDecoder(*parameters_);
    const FramePtr picture(av_frame_alloc());
    if (!picture) {
        throw std::bad_alloc();
    }
    if (!context) {
        return true; // cannot be told
    }
    // Each packet is sent as a copy that bears its place in the tail as
    // its times, which its picture then bears: the last packet's picture is
    // told by that, whatever times the container gave (a raw stream none).
    int64_t last = 0;
    for (const Packets* run : runs) {
        last += static_cast<int64_t>(run->size());
    }
    --last;
    bool found = false;
    bool whole = false;
    const auto receive = [&] {
        while (avcodec_receive_frame(context.get(), picture.get()) == 0) {
            if (picture->pts == last) {
                found = true;
                whole = picture->decode_error_flags == 0;
            }
            av_frame_unref(picture.get());
        }
    };
    int64_t place = 0;
    for (const Packets* run : runs) {
        for (const PacketPtr& packet : *run) {
            if (place % INTERRUPT_INTERVAL == 0) {
                ThrowIfInterrupted();
            }
            const PacketPtr copy = CopyOf(*packet);
            copy->pts = place;
            copy->dts = place;
            if (place == last) {
                context->skip_frame = AVDISCARD_DEFAULT;
            }
            if (avcodec_send_packet(context.get(), copy.get()) < 0 && place == last) {
                return false;
            }
            receive();
            ++place;
        }
    }
    avcodec_send_packet(context.get(), nullptr);
    receive();
    return found && whole;
}

} // namespace tool
