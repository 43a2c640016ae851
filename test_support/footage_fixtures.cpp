/*
 * Turns functions that give a pixel's value into encoded files, and reads a PNG's samples and a
 * video's keyframe numbers back. The video writers share one path: allocate the muxer, set up and
 * open the encoder, add the stream, write the header, pass frames through Encode, drain it, write
 * the trailer. The order matters because the encoder's header flag comes from the muxer, the
 * stream's parameters from the opened encoder, and the packets' time base from the stream once its
 * header is written. Nothing is kept between calls, and FFmpeg errors given to Check become
 * exceptions.
 */
#include "footage_fixtures.h"

#include "ffmpeg_handles.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace fixtures {

namespace {

using tool::AvErrorText;
using tool::CodecContextPtr;
using tool::FramePtr;
using tool::InputContextPtr;
using tool::OutputContextPtr;
using tool::PacketPtr;
using tool::ScalerPtr;

// FFmpeg reports errors as negative numbers, so zero and positive results pass. That lets a call
// whose result is also a value, such as a stream index, go through the same test.
void Check(int err, const std::string& what)
{
    if (err < 0) {
        throw std::runtime_error(what + ": " + AvErrorText(err));
    }
}

// Writes the bytes one by one, so the result doesn't depend on the machine's byte order. 4660
// (0x1234) becomes 0x12, then 0x34. Bits above the lowest 16 are dropped.
void PutBigEndian16(uint8_t* target, int value)
{
    target[0] = static_cast<uint8_t>(value >> 8);
    target[1] = static_cast<uint8_t>(value & 0xFF);
}

// RGB24, or RGB48BE for 16 bits per channel.
FramePtr RgbFrame(int width, int height, int64_t index, const Picture& picture, int bits = 8)
{
    FramePtr frame(av_frame_alloc());
    // av_frame_get_buffer works out the size of the buffer from these three fields, so they must
    // be set before it is called.
    frame->width = width;
    frame->height = height;
    frame->format = bits == 16 ? AV_PIX_FMT_RGB48BE : AV_PIX_FMT_RGB24;
    Check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
    for (int y = 0; y < height; ++y) {
        // Rows are linesize bytes apart, which may be more than the pixels take because FFmpeg
        // pads rows for alignment. Stepping by width * 3 would slant the picture.
        uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < width; ++x) {
            const Rgb c = picture(index, x, y);
            if (bits == 16) {
                // A pixel takes three samples of two bytes: pixel 2 has its red at byte 12, green
                // at 14 and blue at 16.
                PutBigEndian16(row + 6 * x, c.red);
                PutBigEndian16(row + 6 * x + 2, c.green);
                PutBigEndian16(row + 6 * x + 4, c.blue);
            } else {
                row[3 * x] = static_cast<uint8_t>(c.red);
                row[3 * x + 1] = static_cast<uint8_t>(c.green);
                row[3 * x + 2] = static_cast<uint8_t>(c.blue);
            }
        }
    }
    return frame;
}

// The RGB frame in the encoder's pixel format (the same frame if it matches).
FramePtr InFormat(FramePtr rgb, AVPixelFormat format, ScalerPtr& scaler)
{
    if (format == AV_PIX_FMT_RGB24) {
        return rgb;
    }
    // sws_getCachedContext either returns the context it is given or frees it and makes another,
    // so the pointer is released to it first and its answer taken back. With frames of one size
    // and format, the first call builds the scaler and later ones reuse it.
    scaler.reset(sws_getCachedContext(scaler.release(), rgb->width, rgb->height, AV_PIX_FMT_RGB24,
                                      rgb->width, rgb->height, format,
                                      SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    // The new frame gets only size, format and pixels, not the source's timestamp, so the caller
    // sets pts on the frame that this function returns.
    FramePtr converted(av_frame_alloc());
    converted->width = rgb->width;
    converted->height = rgb->height;
    converted->format = format;
    Check(av_frame_get_buffer(converted.get(), 0), "frame buffer");
    sws_scale(scaler.get(), rgb->data, rgb->linesize, 0, rgb->height, converted->data,
              converted->linesize);
    return converted;
}

CodecContextPtr OpenEncoder(const AVCodec* codec, const VideoFormat& video, AVPixelFormat format,
                            bool global_header)
{
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    encoder->width = video.width;
    encoder->height = video.height;
    encoder->pix_fmt = format;
    // The time base is the frame rate turned over, so a frame's number serves as its timestamp. At
    // 30000/1001 frames a second a tick is 1001/30000 s, and frame 30 is shown at 1.001 s.
    encoder->time_base = AVRational{video.rate_denominator, video.rate_numerator};
    encoder->framerate = AVRational{video.rate_numerator, video.rate_denominator};
    encoder->bit_rate = 4'000'000;
    encoder->gop_size = video.gop;
    encoder->max_b_frames = video.b_frames;
    if (global_header) {
        // Has to be set before avcodec_open2, because the encoder prepares its headers while
        // opening; StartOutput later copies them into the stream's parameters.
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    Check(avcodec_open2(encoder.get(), codec, nullptr), "open encoder " + video.codec);
    return encoder;
}

// Sends a frame (or null, to drain) and writes every packet that comes out,
// each lasting `duration` in the encoder's time base where it is given.
void Encode(AVCodecContext* encoder, const AVFrame* frame, AVFormatContext* output,
            AVStream* stream, int64_t duration = 0)
{
    Check(avcodec_send_frame(encoder, frame), "encode");
    PacketPtr packet(av_packet_alloc());
    while (true) {
        const int err = avcodec_receive_packet(encoder, packet.get());
        // Neither code is a failure here: EAGAIN means the encoder wants another frame before it
        // gives more, and EOF that draining is complete. An encoder that holds frames back may
        // thus write nothing in one call and several packets in a later one.
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) {
            return;
        }
        Check(err, "encode");
        // Set before the rescaling below, which converts the duration along with the timestamps.
        // The value goes on every packet received in this call, so it fits only where a frame's
        // own packet comes out at once.
        if (duration > 0) {
            packet->duration = duration;
        }
        // The muxer may have replaced the stream's time base while writing the header, so it is
        // read from the stream each time. With an encoder at 1/25 and a stream at 1/12800,
        // timestamp 3 becomes 3 * 12800 / 25 = 1536.
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, which is why the
        // loop can receive into it again.
        Check(av_interleaved_write_frame(output, packet.get()), "write packet");
    }
}

// A frame of `format` whose samples `picture` gives.
FramePtr YuvFrame(const YuvVideo& video, AVPixelFormat format, int64_t index,
                  const YuvPicture& picture)
{
    FramePtr frame(av_frame_alloc());
    frame->width = video.width;
    frame->height = video.height;
    frame->format = format;
    Check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
    const AVPixFmtDescriptor& descriptor = *av_pix_fmt_desc_get(format);
    // Formats deeper than 8 bits store each sample in two bytes, so the lambda below steps by 2 *
    // x for them and by x otherwise.
    const bool wide = descriptor.comp[0].depth > 8;
    const auto put = [&](int plane, int x, int y, int value) {
        uint8_t* row = frame->data[plane] + static_cast<ptrdiff_t>(y) * frame->linesize[plane];
        if (wide) {
            const auto sample = static_cast<uint16_t>(value);
            std::memcpy(row + 2 * x, &sample, sizeof sample); // native order: the ...le formats
        } else {
            row[x] = static_cast<uint8_t>(value);
        }
    };
    for (int y = 0; y < video.height; ++y) {
        for (int x = 0; x < video.width; ++x) {
            put(0, x, y, picture(index, x, y).y);
        }
    }
    // Rounds up, so that an odd last column or row still has chroma. With a width of 5 and a shift
    // of 1 there are 3 samples, taken from pixels 0, 2 and 4; plain division would leave out the
    // last.
    const int chroma_width = AV_CEIL_RSHIFT(video.width, descriptor.log2_chroma_w);
    const int chroma_height = AV_CEIL_RSHIFT(video.height, descriptor.log2_chroma_h);
    for (int y = 0; y < chroma_height; ++y) {
        for (int x = 0; x < chroma_width; ++x) {
            const Yuv c =
                picture(index, x << descriptor.log2_chroma_w, y << descriptor.log2_chroma_h);
            // U and V go to planes of their own, so the format must have three planes; one that
            // interleaves them in a single plane doesn't fit this function.
            put(1, x, y, c.u);
            put(2, x, y, c.v);
        }
    }
    return frame;
}

// The muxer for the container that the path's extension names.
OutputContextPtr AllocateOutput(const std::filesystem::path& path)
{
    AVFormatContext* raw_output = nullptr;
    Check(avformat_alloc_output_context2(&raw_output, nullptr, nullptr, path.c_str()), "muxer");
    return OutputContextPtr(raw_output);
}

// Some containers, MP4 among them, keep the codec's headers once in the file's header instead of
// in the packets. The encoder has to be told so before it opens, so the writers allocate the
// output first.
bool WantsGlobalHeader(const AVFormatContext& output)
{
    return (output.oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

// Adds the stream that `encoder` fills, opens the file and writes the
// header, with the muxer's `options` ("movflags=+faststart").
AVStream* StartOutput(AVFormatContext* output, const AVCodecContext* encoder,
                      const std::filesystem::path& path, const std::string& options = "")
{
    // The encoder must already be open, since its parameters are copied here, and no packet may be
    // written before this function returns. The time base set below is only a proposal, which
    // avformat_write_header may change.
    AVStream* stream = avformat_new_stream(output, nullptr);
    Check(avcodec_parameters_from_context(stream->codecpar, encoder), "stream parameters");
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    Check(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "open " + path.string());
    AVDictionary* muxer_options = nullptr;
    Check(av_dict_parse_string(&muxer_options, options.c_str(), "=", ":", 0), "muxer options");
    const int written = avformat_write_header(output, &muxer_options);
    // The dictionary is freed before the result is checked, so that a throw doesn't leak it.
    av_dict_free(&muxer_options);
    Check(written, "write header");
    return stream;
}

} // namespace

void WritePngSequence(const std::filesystem::path& pattern, int first, int64_t count, int width,
                      int height, const Picture& picture, int bits)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    for (int64_t i = 0; i < count; ++i) {
        // Each image gets an encoder of its own, and its one packet holds a complete PNG file that
        // is written out as it is, without a muxer. If no packet came at once, the EAGAIN would
        // throw through Check.
        CodecContextPtr encoder(avcodec_alloc_context3(codec));
        encoder->width = width;
        encoder->height = height;
        encoder->pix_fmt = bits == 16 ? AV_PIX_FMT_RGB48BE : AV_PIX_FMT_RGB24;
        encoder->time_base = AVRational{1, 25};
        Check(avcodec_open2(encoder.get(), codec, nullptr), "open PNG encoder");
        const FramePtr frame = RgbFrame(width, height, i, picture, bits);
        Check(avcodec_send_frame(encoder.get(), frame.get()), "encode PNG");
        PacketPtr packet(av_packet_alloc());
        Check(avcodec_receive_packet(encoder.get(), packet.get()), "encode PNG");
        char name[1024];
        // The pattern must hold exactly one conversion for an int. With "shot_%04d.png" and
        // `first` 7, the first file is shot_0007.png, while `picture` is still asked for frame 0.
        std::snprintf(name, sizeof name, pattern.c_str(), static_cast<int>(first + i));
        FILE* file = std::fopen(name, "wb");
        if (file == nullptr) {
            throw std::runtime_error(std::string("cannot write ") + name);
        }
        std::fwrite(packet->data, 1, static_cast<size_t>(packet->size), file);
        std::fclose(file);
    }
}

void WriteVideo(const std::filesystem::path& path, const VideoFormat& video, int64_t count,
                const Picture& picture)
{
    OutputContextPtr output = AllocateOutput(path);
    const AVCodec* codec = avcodec_find_encoder_by_name(video.codec.c_str());
    if (codec == nullptr) {
        throw std::runtime_error("no encoder " + video.codec);
    }
    // The codec's first pixel format; RGB for codecs that take any (rawvideo).
    const AVPixelFormat format = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_RGB24;
    CodecContextPtr encoder = OpenEncoder(codec, video, format, WantsGlobalHeader(*output));
    AVStream* stream = StartOutput(output.get(), encoder.get(), path, video.muxer_options);
    // Lives outside the loop so that InFormat can reuse it from frame to frame.
    ScalerPtr scaler;
    for (int64_t i = 0; i < count; ++i) {
        FramePtr frame = InFormat(RgbFrame(video.width, video.height, i, picture), format, scaler);
        frame->pts = i;
        Encode(encoder.get(), frame.get(), output.get(), stream);
    }
    // Frames that the encoder still holds, as with B-frames, come out only now. This must come
    // before the trailer, which closes the file's index, and no frame can be sent after it.
    Encode(encoder.get(), nullptr, output.get(), stream);
    Check(av_write_trailer(output.get()), "write trailer");
}

void WritePhoneVideo(const std::filesystem::path& path, const PhoneVideo& video,
                     const Picture& picture)
{
    OutputContextPtr output = AllocateOutput(path);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_QTRLE);
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    encoder->width = video.width;
    encoder->height = video.height;
    encoder->pix_fmt = AV_PIX_FMT_RGB24;
    // One tick of the container's timescale, so the entries of `times` serve as timestamps
    // unchanged. With a timescale of 600, the times 0, 20 and 50 show frames at 0, 33 and 83 ms.
    encoder->time_base = AVRational{1, video.timescale};
    encoder->gop_size = 12;
    if (WantsGlobalHeader(*output)) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    Check(avcodec_open2(encoder.get(), codec, nullptr), "open QuickTime RLE encoder");
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    Check(avcodec_parameters_from_context(stream->codecpar, encoder.get()), "stream parameters");
    stream->time_base = encoder->time_base;
    // The pixels stay as coded; only a 3 by 3 matrix of 32-bit numbers tells players to turn them.
    // It has to be on the stream before the header is written, and an unturned video gets none.
    if (video.rotation != 0) {
        auto* matrix = reinterpret_cast<int32_t*>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (matrix == nullptr) {
            throw std::runtime_error("display matrix");
        }
        av_display_rotation_set(matrix, video.rotation); // clockwise, as shown
    }
    Check(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "open " + path.string());
    Check(avformat_write_header(output.get(), nullptr), "write header");
    // Each frame lasts until the next starts, the last as long as the one
    // before it, so that the container's edit list holds them all. The
    // encoder gives out each frame's packet at once.
    const std::vector<int64_t>& times = video.times;
    for (size_t i = 0; i < times.size(); ++i) {
        FramePtr frame = RgbFrame(video.width, video.height, static_cast<int64_t>(i), picture);
        frame->pts = times[i];
        // For the last frame `next` stays at i, so the difference is that of the pair before it.
        // Times 0, 40 and 100 give durations 40, 60 and 60; a single frame has no pair and lasts
        // one tick.
        const size_t next = i + 1 < times.size() ? i + 1 : i;
        const int64_t duration = times.size() > 1 ? times[next] - times[next - 1] : 1;
        Encode(encoder.get(), frame.get(), output.get(), stream, duration);
    }
    Encode(encoder.get(), nullptr, output.get(), stream);
    Check(av_write_trailer(output.get()), "write trailer");
}

void WriteYuvVideo(const std::filesystem::path& path, const YuvVideo& video, int64_t count,
                   const YuvPicture& picture)
{
    const AVPixelFormat format = av_get_pix_fmt(video.pixel_format.c_str());
    if (format == AV_PIX_FMT_NONE) {
        throw std::runtime_error("no pixel format " + video.pixel_format);
    }
    OutputContextPtr output = AllocateOutput(path);
    const AVCodec* codec = avcodec_find_encoder_by_name(video.encoder.codec.c_str());
    if (codec == nullptr) {
        throw std::runtime_error("no encoder " + video.encoder.codec);
    }
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    encoder->width = video.width;
    encoder->height = video.height;
    encoder->pix_fmt = format;
    encoder->time_base = AVRational{1, 25};
    encoder->framerate = AVRational{25, 1};
    encoder->gop_size = video.encoder.gop;
    // These four are tags only: no sample is converted to match them. They are set before opening
    // so that StartOutput copies them into the stream.
    encoder->colorspace = static_cast<AVColorSpace>(video.matrix);
    encoder->color_range = video.full_range ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    encoder->color_trc = static_cast<AVColorTransferCharacteristic>(video.transfer);
    encoder->color_primaries = static_cast<AVColorPrimaries>(video.primaries);
    if (WantsGlobalHeader(*output)) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    Check(av_dict_parse_string(&options, video.encoder.options.c_str(), "=", ":", 0),
          "encoder options " + video.encoder.options);
    // avcodec_open2 takes the options it knows out of the dictionary and leaves the rest there, so
    // it is freed either way, before a failure can throw.
    const int opened = avcodec_open2(encoder.get(), codec, &options);
    av_dict_free(&options);
    Check(opened, "open encoder " + video.encoder.codec);
    AVStream* stream = StartOutput(output.get(), encoder.get(), path);
    for (int64_t i = 0; i < count; ++i) {
        FramePtr frame = YuvFrame(video, format, i, picture);
        frame->pts = i;
        if (std::ranges::find(video.encoder.keyframes, i) != video.encoder.keyframes.end()) {
            // Asks the encoder for a keyframe here, besides those that the gop size brings.
            frame->pict_type = AV_PICTURE_TYPE_I;
        }
        // The frame carries the same tags as the encoder, so that the two don't contradict each
        // other.
        frame->colorspace = encoder->colorspace;
        frame->color_range = encoder->color_range;
        frame->color_trc = encoder->color_trc;
        frame->color_primaries = encoder->color_primaries;
        Encode(encoder.get(), frame.get(), output.get(), stream);
    }
    Encode(encoder.get(), nullptr, output.get(), stream);
    Check(av_write_trailer(output.get()), "write trailer");
}

// Packets arrive in decoding order, which differs from the order shown when there are B-frames.
// Sorting by timestamp makes a packet's position its frame number: 0 (key), 1024, 512, 1536 (key)
// sorts to 0, 512, 1024, 1536, and the result is 0 and 3.
std::vector<int64_t> KeyframesOf(const std::filesystem::path& path)
{
    AVFormatContext* opened = nullptr;
    Check(avformat_open_input(&opened, path.c_str(), nullptr, nullptr), "open " + path.string());
    const tool::InputContextPtr input(opened);
    Check(avformat_find_stream_info(input.get(), nullptr), "read " + path.string());
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    Check(stream, "find the video of " + path.string());
    std::vector<std::pair<int64_t, bool>> packets; // timestamp, keyframe
    const tool::PacketPtr packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            packets.emplace_back(packet->pts, (packet->flags & AV_PKT_FLAG_KEY) != 0);
        }
        av_packet_unref(packet.get());
    }
    std::ranges::sort(packets);
    std::vector<int64_t> keyframes;
    for (size_t frame = 0; frame < packets.size(); ++frame) {
        if (packets[frame].second) {
            keyframes.push_back(static_cast<int64_t>(frame));
        }
    }
    return keyframes;
}

// Samples lie row by row, four to a pixel: in an image 4 wide, pixel (1, 2) starts at (2 * 4 + 1)
// * 4 = 36. The coordinates aren't checked, so they must lie within the image.
Rgb Image::At(int x, int y) const
{
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

int Image::AlphaAt(int x, int y) const
{
    return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
}

Image ReadPng(const std::filesystem::path& path)
{
    AVFormatContext* raw_input = nullptr;
    Check(avformat_open_input(&raw_input, path.c_str(), nullptr, nullptr), "open " + path.string());
    InputContextPtr input(raw_input);
    Check(avformat_find_stream_info(input.get(), nullptr), "read " + path.string());
    const AVCodecParameters& parameters = *input->streams[0]->codecpar;
    if (parameters.codec_id != AV_CODEC_ID_PNG) {
        throw std::runtime_error(path.string() + " is not a PNG");
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    Check(avcodec_parameters_to_context(decoder.get(), &parameters), "decoder");
    Check(avcodec_open2(decoder.get(), codec, nullptr), "open PNG decoder");
    PacketPtr packet(av_packet_alloc());
    Check(av_read_frame(input.get(), packet.get()), "read " + path.string());
    Check(avcodec_send_packet(decoder.get(), packet.get()), "decode PNG");
    FramePtr frame(av_frame_alloc());
    Check(avcodec_receive_frame(decoder.get(), frame.get()), "decode PNG");

    Image image;
    image.width = frame->width;
    image.height = frame->height;
    const bool wide = frame->format == AV_PIX_FMT_RGBA64BE;
    // Other layouts are refused rather than converted, so the samples returned are those stored. A
    // PNG without alpha, such as WritePngSequence writes, therefore throws.
    if (!wide && frame->format != AV_PIX_FMT_RGBA) {
        throw std::runtime_error(path.string() + " is not RGBA");
    }
    image.bits = wide ? 16 : 8;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        // Counts samples, not pixels, and stops before the row's padding, which gives the tight
        // layout that At and AlphaAt index. Wide samples have their high byte first: 0x12, 0x34
        // reads as 4660.
        for (int i = 0; i < image.width * 4; ++i) {
            image.rgba.push_back(wide ? static_cast<uint16_t>(row[2 * i] << 8 | row[2 * i + 1])
                                      : row[i]);
        }
    }
    return image;
}

} // namespace fixtures
