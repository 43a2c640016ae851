/*
 * Opens footage with FFmpeg's demuxers and decodes its best video stream one frame at a time. The
 * constructor opens the input, picks the stream, opens the decoder and fills info_. After that,
 * each Advance takes a frame from the decoder into frame_, calling SendPacket whenever the decoder
 * wants more input, and WriteCurrent converts that frame into a layer. At the end of the input the
 * decoder is drained, so the frames it still holds come out before Advance returns false.
 */
#include "video_footage.h"

#include "tool_error.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <new>
#include <string_view>

namespace tool {

namespace {

// Image sequences carry no rate of their own.
constexpr FrameRate IMAGE_SEQUENCE_RATE{24, 1};
// How far past 0 the first number of an image sequence is looked for, so
// that sequences starting at 1001 or 86400 open as they are.
constexpr const char* SEQUENCE_START_SEARCH = "100000";

// FFmpeg's demuxer for numbered files is image2; its single-image demuxers have names such as
// png_pipe.
bool IsImageSequence(const AVInputFormat& format)
{
    const std::string_view name = format.name;
    return name == "image2" || name.ends_with("_pipe");
}

// The average rate comes first; r_frame_rate is used only when MakeFrameRate gives nothing for the
// average.
std::optional<FrameRate> RateOf(const AVStream& stream)
{
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate}) {
        if (const auto exact = MakeFrameRate(rate.num, rate.den)) {
            return exact;
        }
    }
    return std::nullopt;
}

// The stream's frame count if it states one, or else its duration in frames.
std::optional<int64_t> FrameCountOf(const AVFormatContext& input, const AVStream& stream,
                                    std::optional<FrameRate> rate)
{
    if (stream.nb_frames > 0) {
        return stream.nb_frames;
    }
    if (!rate) {
        return std::nullopt;
    }
    // Stream durations count time_base units: 128000 units of 1/12800 s are 10 s, which at 25 fps
    // gives 250 frames.
    if (stream.duration > 0 && stream.duration != AV_NOPTS_VALUE) {
        return std::llround(static_cast<double>(stream.duration) * av_q2d(stream.time_base) *
                            rate->PerSecond());
    }
    // The container's duration is in units of 1/AV_TIME_BASE s, that is microseconds, whatever the
    // stream's time base.
    if (input.duration > 0 && input.duration != AV_NOPTS_VALUE) {
        return std::llround(static_cast<double>(input.duration) / AV_TIME_BASE * rate->PerSecond());
    }
    return std::nullopt;
}

} // namespace

VideoFootage::VideoFootage(const std::string& path, std::optional<FrameRate> rate)
{
    if (!packet_ || !frame_) {
        throw std::bad_alloc();
    }
    info_.name = path;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "start_number_range", SEQUENCE_START_SEARCH, 0);
    AVFormatContext* input = nullptr;
    int err = avformat_open_input(&input, path.c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed
    // whether or not the open succeeded.
    av_dict_free(&options);
    if (err == AVERROR_EOF) {
        throw ToolError(path + " has no frames: it ends before the first");
    }
    if (err < 0) {
        throw ToolError("cannot open " + path + ": " + AvErrorText(err));
    }
    // Owned only from here on: a failed avformat_open_input frees the context itself.
    input_.reset(input);
    err = avformat_find_stream_info(input, nullptr);
    if (err < 0) {
        throw ToolError("cannot read " + path + ": " + AvErrorText(err));
    }
    stream_ = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream_ < 0) {
        throw ToolError(path + " has no video");
    }
    // Needs input_ and stream_ set, and info_.name for its messages.
    OpenDecoder();
    Describe(rate);
}

void VideoFootage::OpenDecoder()
{
    const AVCodecParameters& parameters = *input_->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) {
        throw ToolError(info_.name + ": no decoder for " + avcodec_get_name(parameters.codec_id));
    }
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_) {
        throw std::bad_alloc();
    }
    int err = avcodec_parameters_to_context(decoder_.get(), &parameters);
    if (err >= 0) {
        // avcodec_open2 starts the threads, so these settings must come before it.
        decoder_->thread_count = 0; // as many as the machine has cores
        decoder_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        err = avcodec_open2(decoder_.get(), codec, nullptr);
    }
    if (err < 0) {
        throw ToolError("cannot decode " + info_.name + ": " + AvErrorText(err));
    }
    // Lets the demuxer drop the packets of other streams early; SendPacket still checks the index
    // of those it gets.
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
        if (static_cast<int>(i) != stream_) {
            input_->streams[i]->discard = AVDISCARD_ALL;
        }
    }
}

void VideoFootage::Describe(std::optional<FrameRate> rate)
{
    const AVStream& stream = *input_->streams[stream_];
    info_.width = stream.codecpar->width;
    info_.height = stream.codecpar->height;
    if (info_.width <= 0 || info_.height <= 0) {
        throw ToolError(info_.name + " has no picture size");
    }
    const std::optional<FrameRate> own = RateOf(stream);
    const bool sequence = IsImageSequence(*input_->iformat);
    // A rate given by the caller wins. A sequence otherwise gets 24 even when FFmpeg reports a
    // rate for it, and so does a video without one.
    info_.rate = rate.value_or(sequence || !own ? IMAGE_SEQUENCE_RATE : *own);
    // Counted with the footage's own rate, not the override, since playing faster or slower does
    // not change how many frames there are: 10 s at 25 fps stay 250 frames when the caller asks
    // for 50.
    info_.frame_count = FrameCountOf(*input_, stream, own);

    const char* pixels = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream.codecpar->format));
    info_.format = std::string(sequence ? "image sequence" : input_->iformat->name) + ", " +
                   avcodec_get_name(stream.codecpar->codec_id) + ", " + (pixels ? pixels : "?");
    if (!sequence && !own && !rate) {
        info_.format += ", no frame rate (24 assumed)";
    }
}

// Loops because one packet need not yield a frame: EAGAIN means that the decoder wants more input
// first, and with frame threads several packets may go in before the first frame comes out.
bool VideoFootage::Advance()
{
    while (true) {
        const int err = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (err == 0) {
            ++decoded_;
            return true;
        }
        if (err == AVERROR_EOF) {
            return false;
        }
        if (err != AVERROR(EAGAIN)) {
            throw ToolError("cannot decode frame " + std::to_string(decoded_) + " of " +
                            info_.name + ": " + AvErrorText(err));
        }
        if (draining_) {
            return false;
        }
        // The null packet is sent once, at the end of the input; later rounds only collect the
        // remaining frames until AVERROR_EOF.
        if (!SendPacket()) {
            avcodec_send_packet(decoder_.get(), nullptr); // drain what the decoder holds
            draining_ = true;
        }
    }
}

// Called only after the decoder answered EAGAIN, so it has room for the packet.
bool VideoFootage::SendPacket()
{
    while (true) {
        int err = av_read_frame(input_.get(), packet_.get());
        if (err == AVERROR_EOF) {
            return false;
        }
        if (err < 0) {
            throw ToolError("cannot read " + info_.name + ": " + AvErrorText(err));
        }
        if (packet_->stream_index != stream_) {
            av_packet_unref(packet_.get());
            continue;
        }
        err = avcodec_send_packet(decoder_.get(), packet_.get());
        // The decoder keeps its own reference to the data, so the packet is released before the
        // error check and is ready for the next read.
        av_packet_unref(packet_.get());
        if (err < 0) {
            throw ToolError("cannot decode frame " + std::to_string(decoded_) + " of " +
                            info_.name + ": " + AvErrorText(err));
        }
        return true;
    }
}

// Valid only after an Advance that returned true; the next Advance replaces the contents of
// frame_.
void VideoFootage::WriteCurrent(host::World& layer)
{
    converter_.Convert(*frame_, layer);
}

} // namespace tool
