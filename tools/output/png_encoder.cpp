/*
 * Turns a world into a PNG in two steps: PngPictureOf copies its pixels into an FFmpeg frame, and
 * EncodePng runs such a frame through an encoder opened for it alone. The picture's depth follows
 * the world's, 8 or 16 bits a channel, and alpha is kept. Frame, encoder and packet are held by
 * owning pointers, so a throw on the way releases them.
 */
#include "png_encoder.h"

#include "tool_error.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <new>

namespace tool {

namespace {

constexpr uint32_t PNG_MAX16 = 65535;
// Each row filtered the way that packs it best: the palette's rows are all
// alike, so every row after the first shrinks to nothing.
constexpr const char* ROW_FILTER = "mixed";

void PutBigEndian16(uint8_t* target, uint16_t value)
{
    target[0] = static_cast<uint8_t>(value >> 8);
    target[1] = static_cast<uint8_t>(value & 0xFF);
}

// A host 16-bit channel value (0..32768; above that counts as 32768) in 0..65535.
uint16_t HostToPng16(uint16_t value)
{
    const uint32_t host = std::min<uint32_t>(value, PF_MAX_CHAN16);
    // Adding half the divisor rounds to the nearest: 16384 gives 32768, and 32768 gives 65535. The
    // largest product, 32768 * 65535, still fits in 32 unsigned bits.
    return static_cast<uint16_t>((host * PNG_MAX16 + PF_MAX_CHAN16 / 2) / PF_MAX_CHAN16);
}

uint8_t* RowOf(AVFrame& frame, int32_t y)
{
    // Rows are linesize bytes apart, which may be more than the pixels take, so the width cannot
    // stand in for it. The cast widens before multiplying, so a large picture does not overflow an
    // int.
    return frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
}

void FillRgba8(const host::World& world, AVFrame& frame)
{
    for (int32_t y = 0; y < world.height(); ++y) {
        const uint8_t* source = world.Row(y).data();
        uint8_t* target = RowOf(frame, y);
        for (int32_t x = 0; x < world.width(); ++x, source += sizeof(PF_Pixel), target += 4) {
            PF_Pixel pixel;
            // Copied bytewise, so the row need not be treated as an array of PF_Pixel. The
            // channels are then placed by name, whatever their order in the struct.
            std::memcpy(&pixel, source, sizeof pixel);
            target[0] = pixel.red;
            target[1] = pixel.green;
            target[2] = pixel.blue;
            target[3] = pixel.alpha;
        }
    }
}

void FillRgba16(const host::World& world, AVFrame& frame)
{
    for (int32_t y = 0; y < world.height(); ++y) {
        const uint8_t* source = world.Row(y).data();
        uint8_t* target = RowOf(frame, y);
        for (int32_t x = 0; x < world.width(); ++x, source += sizeof(PF_Pixel16), target += 8) {
            PF_Pixel16 pixel;
            std::memcpy(&pixel, source, sizeof pixel);
            PutBigEndian16(target, HostToPng16(pixel.red));
            PutBigEndian16(target + 2, HostToPng16(pixel.green));
            PutBigEndian16(target + 4, HostToPng16(pixel.blue));
            PutBigEndian16(target + 6, HostToPng16(pixel.alpha));
        }
    }
}

CodecContextPtr OpenEncoder(const AVFrame& picture)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (codec == nullptr) {
        throw ToolError("this FFmpeg has no PNG encoder");
    }
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        throw std::bad_alloc();
    }
    encoder->width = picture.width;
    encoder->height = picture.height;
    encoder->pix_fmt = static_cast<AVPixelFormat>(picture.format);
    // A still picture has no timing, but FFmpeg expects a video encoder to have a time base before
    // it is opened.
    encoder->time_base = AVRational{1, 1};
    // Set before avcodec_open2, as the encoder reads its options when it opens. The result is not
    // checked: an encoder without this option keeps its own filter, which changes the file's size
    // but not its pixels.
    av_opt_set(encoder->priv_data, "pred", ROW_FILTER, 0);
    const int err = avcodec_open2(encoder.get(), codec, nullptr);
    if (err < 0) {
        throw ToolError("cannot start the PNG encoder: " + AvErrorText(err));
    }
    return encoder;
}

} // namespace

FramePtr PngPictureOf(const host::World& world)
{
    FramePtr picture(av_frame_alloc());
    if (!picture) {
        throw std::bad_alloc();
    }
    const bool eight = world.depth() == host::Depth::Eight;
    picture->width = world.width();
    picture->height = world.height();
    // PNG stores 16-bit samples high byte first, hence the BE format; FillRgba16 has to write its
    // bytes in that order.
    picture->format = eight ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGBA64BE;
    // Width, height and format must be set by now, since the buffer is sized from them.
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        throw std::bad_alloc();
    }
    if (eight) {
        FillRgba8(world, *picture);
    } else {
        FillRgba16(world, *picture);
    }
    return picture;
}

std::vector<uint8_t> EncodePng(const AVFrame& picture)
{
    CodecContextPtr encoder = OpenEncoder(picture);
    PacketPtr packet(av_packet_alloc());
    if (!packet) {
        throw std::bad_alloc();
    }
    int err = avcodec_send_frame(encoder.get(), &picture);
    // One picture gives one packet, which holds the whole PNG file; a refused frame skips the
    // receive, so that the first error is the one reported.
    if (err >= 0) {
        err = avcodec_receive_packet(encoder.get(), packet.get());
    }
    if (err < 0) {
        throw ToolError("cannot encode the PNG: " + AvErrorText(err));
    }
    // The bytes are copied out because the packet is freed on return.
    return std::vector<uint8_t>(packet->data, packet->data + packet->size);
}

} // namespace tool
