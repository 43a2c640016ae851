#include "video_file.h"

#include "layer_limit.h"
#include "stream_rate.h"
#include "tool_error.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstring>

namespace tool {

namespace {

// Image sequences carry no rate of their own.
constexpr FrameRate IMAGE_SEQUENCE_RATE{24, 1};

std::optional<FrameRate> RateOf(const AVStream& stream)
{
    return StreamRate(stream.avg_frame_rate, stream.r_frame_rate);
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
    if (stream.duration > 0 && stream.duration != AV_NOPTS_VALUE) {
        return std::llround(static_cast<double>(stream.duration) * av_q2d(stream.time_base) *
                            rate->PerSecond());
    }
    if (input.duration > 0 && input.duration != AV_NOPTS_VALUE) {
        return std::llround(static_cast<double>(input.duration) / AV_TIME_BASE * rate->PerSecond());
    }
    return std::nullopt;
}

// How the stream's display matrix turns its picture to be shown, where it
// turns it by quarter turns; a matrix that does anything else (mirrors it,
// turns it by another angle) is passed over.
Rotation RotationOf(const AVStream& stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix == nullptr || size < 9 * sizeof(int32_t)) {
        return 0;
    }
    int32_t values[9];
    std::memcpy(values, matrix, sizeof values);
    if (int64_t{values[0]} * values[4] < int64_t{values[1]} * values[3]) {
        return 0; // a mirror image, which no turn makes
    }
    // FFmpeg gives the angle counterclockwise, from -180 to 180.
    const double clockwise = -av_display_rotation_get(values);
    const double turns = std::round(clockwise / 90);
    if (std::isnan(clockwise) || std::abs(clockwise - turns * 90) > 1) {
        return 0;
    }
    return static_cast<Rotation>((static_cast<int>(turns) % 4 + 4) % 4 * 90);
}

// The decoder for the stream's codec; throws ToolError where there is none.
const AVCodec& DecoderOf(const AVCodecParameters& parameters, const std::string& name)
{
    if (parameters.codec_id == AV_CODEC_ID_NONE) {
        throw ToolError(NotFootage(name)); // a stream of unknown kind: damage, as a rule
    }
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) {
        throw ToolError(name + ": no decoder for " + avcodec_get_name(parameters.codec_id));
    }
    return *codec;
}

FootageInfo Describe(const std::string& name, const AVFormatContext& input, const AVStream& stream,
                     std::optional<FrameRate> rate)
{
    FootageInfo info;
    info.name = name;
    info.width = stream.codecpar->width;
    info.height = stream.codecpar->height;
    if (info.width <= 0 || info.height <= 0) {
        throw ToolError(name + " has no picture size");
    }
    if (IsTooLarge(info.width, info.height)) {
        throw ToolError(name + " has frames of " + TooLargeText(info.width, info.height));
    }
    const std::optional<FrameRate> own = RateOf(stream);
    const bool sequence = IsImageSequence(*input.iformat);
    info.rate = rate.value_or(sequence || !own ? IMAGE_SEQUENCE_RATE : *own);
    info.frame_count = FrameCountOf(input, stream, own);
    info.transfer = stream.codecpar->color_trc;
    info.rotation = RotationOf(stream);

    const char* pixels = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream.codecpar->format));
    info.format = std::string(sequence ? "image sequence" : input.iformat->name) + ", " +
                  avcodec_get_name(stream.codecpar->codec_id) + ", " + (pixels ? pixels : "?");
    if (!sequence && !own && !rate) {
        info.format += ", no frame rate (24 assumed)";
    }
    return info;
}

} // namespace

VideoFile::VideoFile(const std::string& path, AVFormatContext& input, std::optional<FrameRate> rate)
    : stream_(av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0))
{
    if (stream_ < 0) {
        throw ToolError(path + " has no video");
    }
    const AVStream& stream = *input.streams[stream_];
    codec_ = &DecoderOf(*stream.codecpar, path);
    info_ = Describe(path, input, stream, rate);
    timed_ = !IsImageSequence(*input.iformat) && (input.iformat->flags & AVFMT_NOTIMESTAMPS) == 0;
    time_base_ = stream.time_base;
}

OpenedVideo OpenVideoFile(const std::string& path, std::optional<FrameRate> rate)
{
    CheckFootagePath(path);
    InputContextPtr input = OpenVideoInput(path);
    VideoFile file(path, *input, rate);
    return {std::move(file), std::move(input)};
}

} // namespace tool
