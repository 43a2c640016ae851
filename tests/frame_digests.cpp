// Decodes the first video stream of each file it is given and prints one line
// per frame: the file's name and the MD5 of the frame's pixels, packed as
// FFmpeg's framemd5 format packs them, so that the lines can be compared
// with what `ffmpeg -f framemd5` prints for the same file. The first line
// names the libraries it was linked with.
// Usage: frame_digests FILE...
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/md5.h>
#include <libswscale/swscale.h>
#include <zimg.h>
}

namespace {

// Opens each file named on the command line, feeds the packets of its video stream to a decoder
// and prints a digest for each frame that comes out. DecodeFile calls PrintFrames after every
// packet and once more after telling the decoder that the input has ended. Failures go to stderr
// and turn the exit status to 1, but the files after a failed one are still decoded. The FFmpeg
// objects sit in unique_ptrs with these deleters, so every early return frees them.
struct InputCloser {
    // FFmpeg's function wants the address of a pointer, which it sets to null; the by-value
    // parameter serves as that pointer.
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
struct DecoderFreer {
    void operator()(AVCodecContext* decoder) const { avcodec_free_context(&decoder); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using DecoderPtr = std::unique_ptr<AVCodecContext, DecoderFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

constexpr int MD5_BYTES = 16;
constexpr int PACKED = 1; // no padding between rows

std::string FrameMd5(const AVFrame& frame)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    // With an alignment of 1 the size is that of the bare samples: a 16x16 yuv420p frame takes 256
    // + 64 + 64 = 384 bytes.
    const int size = av_image_get_buffer_size(format, frame.width, frame.height, PACKED);
    if (size < 0) {
        // Stands in the digest's place, so that the frame still gets its line.
        return "unpackable";
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(size));
    // Decoders may pad rows, as linesize tells; the copy drops that padding, so the digest depends
    // on the pixels alone.
    av_image_copy_to_buffer(pixels.data(), size, frame.data, frame.linesize, format, frame.width,
                            frame.height, PACKED);
    uint8_t digest[MD5_BYTES];
    av_md5_sum(digest, pixels.data(), size);
    std::string hex;
    for (const uint8_t byte : digest) {
        // Two hex digits and the terminating null.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

bool PrintFrames(AVCodecContext& decoder, AVFrame& frame, const char* name)
{
    for (;;) {
        const int err = avcodec_receive_frame(&decoder, &frame);
        // Neither is a failure: EAGAIN means that the decoder wants another packet, EOF that it
        // has been drained. One packet may give no frame, one or several, hence the loop.
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) {
            return true;
        }
        if (err < 0) {
            std::fprintf(stderr, "%s: decoding failed\n", name);
            return false;
        }
        std::printf("%s %s\n", name, FrameMd5(frame).c_str());
        av_frame_unref(&frame);
    }
}

bool DecodeFile(const char* name)
{
    AVFormatContext* opened = nullptr;
    // Given a null pointer, the call allocates the context itself, and on failure it leaves
    // nothing to free, so ownership is taken only after success.
    if (avformat_open_input(&opened, name, nullptr, nullptr) < 0) {
        std::fprintf(stderr, "%s: cannot open\n", name);
        return false;
    }
    const InputPtr input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) {
        std::fprintf(stderr, "%s: no stream information\n", name);
        return false;
    }
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        std::fprintf(stderr, "%s: no video stream\n", name);
        return false;
    }
    const AVCodecParameters& parameters = *input->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) {
        std::fprintf(stderr, "%s: no decoder for %s\n", name,
                     avcodec_get_name(parameters.codec_id));
        return false;
    }
    const DecoderPtr decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), &parameters);
    // Must be set before avcodec_open2, which starts the threads.
    decoder->thread_count = 0; // as many as the machine has
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        std::fprintf(stderr, "%s: cannot open the %s decoder\n", name, codec->name);
        return false;
    }
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // Packets of other streams skip the send but are still released below. PrintFrames has
        // emptied the decoder after the packet before, so there is room for this one.
        if (packet->stream_index == stream &&
            avcodec_send_packet(decoder.get(), packet.get()) < 0) {
            std::fprintf(stderr, "%s: damaged packet\n", name);
            return false;
        }
        // av_read_frame hands over a reference with each packet; without this the packet's data
        // would leak.
        av_packet_unref(packet.get());
        if (!PrintFrames(*decoder, *frame, name)) {
            return false;
        }
    }
    // A null packet marks the end of the input. Frames held back for reordering or by decoding
    // threads come out only now, until AVERROR_EOF.
    avcodec_send_packet(decoder.get(), nullptr);
    return PrintFrames(*decoder, *frame, name);
}

void PrintLibraries()
{
    unsigned zimg_major = 0;
    unsigned zimg_minor = 0;
    unsigned zimg_micro = 0;
    zimg_get_version_info(&zimg_major, &zimg_minor, &zimg_micro);
    const unsigned scale = swscale_version();
    const bool png = avcodec_find_encoder(AV_CODEC_ID_PNG) != nullptr;
    std::printf("FFmpeg %s, swscale %u.%u, zimg %u.%u.%u, PNG encoder: %s\n", av_version_info(),
                AV_VERSION_MAJOR(scale), AV_VERSION_MINOR(scale), zimg_major, zimg_minor,
                zimg_micro, png ? "yes" : "no");
}

} // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);
    PrintLibraries();
    bool all = true;
    for (const char* name : std::span(argv, static_cast<size_t>(argc)).subspan(1)) {
        // DecodeFile stands left of && so that it runs even after an earlier file has failed.
        all = DecodeFile(name) && all;
    }
    return all ? 0 : 1;
}
