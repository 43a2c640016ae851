#include "packet_reader.h"

#include <new>

namespace tool {

namespace {

// After a seek to a keyframe, its packet comes first, or within a few of
// the stream's where the container seeks to a point before it; past this
// many, the seek is taken as gone wrong.
constexpr int MAX_PACKETS_BEFORE_KEYFRAME = 256;

} // namespace

PacketReader::PacketReader(InputContextPtr input, int stream)
    : input_(std::move(input)), stream_(stream)
{
    if (!packet_) {
        throw std::bad_alloc();
    }
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
        if (static_cast<int>(i) != stream_) {
            input_->streams[i]->discard = AVDISCARD_ALL;
        }
    }
}

AVPacket* PacketReader::Next()
{
    // At damage, the decoder is drained of the frames before it.
    while (end_.Read(*input_, stream_, *packet_)) {
        if (packet_->stream_index == stream_) {
            return packet_.get();
        }
        av_packet_unref(packet_.get());
    }
    return nullptr;
}

AVPacket* PacketReader::Find(int64_t pts)
{
    for (int read = 0; read < MAX_PACKETS_BEFORE_KEYFRAME;) {
        if (av_read_frame(input_.get(), packet_.get()) < 0) {
            return nullptr;
        }
        if (packet_->stream_index == stream_) {
            if (packet_->pts == pts) {
                return packet_.get();
            }
            ++read;
        }
        av_packet_unref(packet_.get());
    }
    return nullptr;
}

bool PacketReader::SeekTo(int64_t timestamp)
{
    if (av_seek_frame(input_.get(), stream_, timestamp, AVSEEK_FLAG_BACKWARD) < 0) {
        return false;
    }
    end_.Sought();
    return true;
}

} // namespace tool
