#include "video_footage.h"

#include "image_sequence.h"
#include "interrupt.h"
#include "path_text.h"
#include "stream_rate.h"
#include "tool_error.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>

namespace tool {

namespace {

// Image sequences carry no rate of their own.
constexpr FrameRate IMAGE_SEQUENCE_RATE{24, 1};
// The largest layer lent to the effect, 16384x8192 pixels in all: 16K video
// and 100-megapixel stills fit, while a file that claims more (damaged, or
// made to exhaust memory) is refused before the tool takes memory for it.
constexpr int64_t MAX_LAYER_PIXELS = int64_t{16384} * 8192;
// A seek empties the decoder, whose threads then start again from a
// keyframe: worth it only when it skips more frames than that costs.
constexpr int64_t MIN_FRAMES_SKIPPED_BY_SEEK = 16;
// Seeks that land past the frame sought (some containers seek by
// estimate) are tried again from earlier keyframes, this often in all.
constexpr int MAX_SEEK_ATTEMPTS = 3;
// After a seek to a keyframe, its packet comes first, or within a few of
// the stream's where the container seeks to a point before it; past this
// many, the seek is taken as gone wrong.
constexpr int MAX_PACKETS_BEFORE_KEYFRAME = 256;

// Containers that store each frame whole, with its timestamps and whether
// it is a keyframe: their packets need no parser to split them or to fill
// those in. Reading them without one is several times quicker per packet,
// and a seek then costs no parser made anew.
constexpr std::string_view WHOLE_FRAME_CONTAINERS[] = {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm",
                                                       "nut"};

bool HoldsWholeFrames(const AVInputFormat& format)
{
    return std::ranges::find(WHOLE_FRAME_CONTAINERS, std::string_view(format.name)) !=
           std::end(WHOLE_FRAME_CONTAINERS);
}

bool IsImageSequence(const AVInputFormat& format)
{
    const std::string_view name = format.name;
    return name == "image2" || name.ends_with("_pipe");
}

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

bool IsTooLarge(int width, int height)
{
    return int64_t{width} * height > MAX_LAYER_PIXELS;
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height) + " pixels, more than the " +
           std::to_string(MAX_LAYER_PIXELS) + " a layer may hold";
}

// What is plainly no footage, said before FFmpeg tries: a folder, an empty
// file.
void CheckPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = PathOf(path);
    if (std::filesystem::is_directory(file, error)) {
        throw ToolError(path + " is a folder: name a video in it, or its images as a sequence " +
                        "such as " + TextOf(file / "shot_%04d.png") +
                        "; --output-dir DIR renders each video in it");
    }
    if (std::filesystem::is_regular_file(file, error) &&
        std::filesystem::file_size(file, error) == 0) {
        throw ToolError(path + " is empty");
    }
}

// FFmpeg's readers answer data they cannot parse with all sorts of codes
// (even "Device or resource busy"); for a file that is there, only these are
// about the file rather than what it holds.
bool IsAboutTheFile(int err)
{
    return err == AVERROR(EACCES) || err == AVERROR(EPERM) || err == AVERROR(EIO) ||
           err == AVERROR(ENOMEM);
}

std::string NotFootage(const std::string& path)
{
    return "cannot open " + path + ": not a video or image that FFmpeg can read, or damaged";
}

std::string OpenFailure(const std::string& path, int err)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(PathOf(path), error) && !IsAboutTheFile(err)) {
        return NotFootage(path);
    }
    return "cannot open " + path + ": " + AvErrorText(err);
}

// A frame the decoder refuses: damage, as a rule, with the frame's number.
[[noreturn]] void ThrowDecodeFailure(int64_t frame, const std::string& name, int err)
{
    const std::string text = "cannot decode frame " + std::to_string(frame) + " of " + name + ": ";
    if (err == AVERROR_INVALIDDATA || err == AVERROR(EINVAL)) {
        throw FootageDamage(
            text + "the file is damaged or cut short there (" + AvErrorText(err) + ")", frame);
    }
    throw ToolError(text + AvErrorText(err));
}

} // namespace

VideoFootage::VideoFootage(const std::string& path, std::optional<FrameRate> rate, Reading reading)
    : path_(path), reading_(reading)
{
    if (!packet_ || !frame_) {
        throw std::bad_alloc();
    }
    info_.name = path;
    CheckPath(path);
    input_ = OpenInput();
    stream_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream_ < 0) {
        throw ToolError(path + " has no video");
    }
    OpenDecoder();
    Describe(rate);
}

InputContextPtr VideoFootage::OpenInput() const
{
    AVDictionary* options = nullptr;
    if (const std::optional<int> first = FirstOfSequence(path_)) {
        av_dict_set_int(&options, "start_number", *first, 0);
    }
    AVFormatContext* opened = nullptr;
    int err = avformat_open_input(&opened, path_.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (err == AVERROR_EOF) {
        throw ToolError(path_ + " has no frames: it ends before the first");
    }
    if (err < 0) {
        throw ToolError(OpenFailure(path_, err));
    }
    InputContextPtr input(opened);
    if (HoldsWholeFrames(*input->iformat)) {
        input->flags |= AVFMT_FLAG_NOPARSE;
    }
    err = avformat_find_stream_info(input.get(), nullptr);
    if (err < 0) {
        throw ToolError("cannot read " + path_ + ": " + AvErrorText(err));
    }
    return input;
}

void VideoFootage::OpenDecoder()
{
    const AVCodecParameters& parameters = *input_->streams[stream_]->codecpar;
    if (parameters.codec_id == AV_CODEC_ID_NONE) {
        throw ToolError(NotFootage(info_.name)); // a stream of unknown kind: damage, as a rule
    }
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
        // As many threads as the machine has cores; but a picture decoded
        // alone gains nothing from threads, only the cost of handing it
        // between them.
        decoder_->thread_count = alone_ ? 1 : 0;
        decoder_->thread_type =
            reading_ == Reading::InOrder ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE;
        err = avcodec_open2(decoder_.get(), codec, nullptr);
    }
    if (err < 0) {
        throw ToolError("cannot decode " + info_.name + ": " + AvErrorText(err));
    }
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
    if (IsTooLarge(info_.width, info_.height)) {
        throw ToolError(info_.name + " has frames of " + SizeText(info_.width, info_.height));
    }
    const std::optional<FrameRate> own = RateOf(stream);
    const bool sequence = IsImageSequence(*input_->iformat);
    info_.rate = rate.value_or(sequence || !own ? IMAGE_SEQUENCE_RATE : *own);
    info_.frame_count = FrameCountOf(*input_, stream, own);
    info_.transfer = stream.codecpar->color_trc;
    info_.rotation = RotationOf(stream);

    const char* pixels = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream.codecpar->format));
    info_.format = std::string(sequence ? "image sequence" : input_->iformat->name) + ", " +
                   avcodec_get_name(stream.codecpar->codec_id) + ", " + (pixels ? pixels : "?");
    if (!sequence && !own && !rate) {
        info_.format += ", no frame rate (24 assumed)";
    }
}

int64_t VideoFootage::CountFrames(const std::function<void(int64_t)>& progress)
{
    if (index_) {
        return index_->frames();
    }
    if (position_ >= 0) { // decoding is under way: count in a pass of its own
        const InputContextPtr input = OpenInput();
        index_ = PacketIndex::Read(*input, stream_, progress);
        Indexed();
        return index_->frames();
    }
    // Nothing decoded yet: the pass reads the input open already, rather
    // than opening it again (for a long MP4, reading its index of samples
    // once more), and then goes back to its start. Read a keyframe here
    // and there, the footage's list of keyframes may do instead.
    if (reading_ == Reading::HereAndThere && PacketIndex::ListsKeyframes(*input_)) {
        index_ = PacketIndex::FromKeyframeList(*input_, stream_);
        if (!index_) {
            input_ = OpenInput();
            OpenDecoder();
        }
    }
    if (!index_) {
        index_ = PacketIndex::Read(*input_, stream_, progress);
    }
    Indexed();
    ReturnToStart();
    return index_->frames();
}

bool VideoFootage::timed() const
{
    return !IsImageSequence(*input_->iformat) && (input_->iformat->flags & AVFMT_NOTIMESTAMPS) == 0;
}

void VideoFootage::UseIndex(PacketIndex index)
{
    index_ = std::move(index);
    Indexed();
}

void VideoFootage::Indexed()
{
    by_timestamp_ = index_->timestamped() && position_ < 0;
    if (!by_timestamp_ && reading_ == Reading::HereAndThere && position_ < 0) {
        // Footage that cannot seek is decoded through from its start, as
        // fast as it goes.
        reading_ = Reading::InOrder;
        OpenDecoder();
    }
}

std::vector<int64_t> VideoFootage::SpreadFrames(int64_t count) const
{
    if (by_timestamp_) {
        return index_->SpreadKeyframes(count);
    }
    std::vector<int64_t> spread;
    const int64_t frames = index_ ? index_->frames() : 0;
    for (int64_t i = 0; i < std::min(count, frames); ++i) {
        spread.push_back((2 * i + 1) * frames / (2 * std::min(count, frames)));
    }
    return spread;
}

void VideoFootage::ReturnToStart()
{
    // A seek to frame 0, which the first frame decoded must then be, as
    // after any seek; where the footage cannot seek there, it is opened again.
    if (by_timestamp_ && index_->frames() > 0 && KeyframeAtOrBefore(0) == 0) {
        seek_attempts_ = 0;
        SeekTo(0, 0);
    }
    if (!seek_) {
        input_ = OpenInput();
        end_ = StreamEnd();
        OpenDecoder();
        draining_ = false;
        by_timestamp_ = index_->timestamped();
    }
}

bool VideoFootage::MoveTo(int64_t index, const std::stop_token& stop)
{
    if (alone_) {
        Resume(index);
    }
    SeekTowards(index);
    do {
        ThrowIfInterrupted();
        if (stop.stop_requested() || !DecodeNext()) {
            return false;
        }
    } while (position_ < index);
    // Past `index` only when the decoder gave no frame for it: the next
    // frame stands in for it.
    return true;
}

std::optional<int64_t> VideoFootage::KeyframeAtOrBefore(int64_t frame) const
{
    if (!index_ || !index_->timestamped()) {
        return std::nullopt;
    }
    return index_->KeyframeAtOrBefore(frame);
}

bool VideoFootage::MoveToKeyframe(int64_t index, const std::stop_token& stop)
{
    if (!by_timestamp_ || index <= position_ || KeyframeAtOrBefore(index) != index) {
        return MoveTo(index, stop);
    }
    ThrowIfInterrupted();
    if (stop.stop_requested()) {
        return false;
    }
    if (DecodeAlone(index)) {
        return true;
    }
    // The file is not as its index says: decode it from the start instead.
    Rewind();
    return MoveTo(index, stop);
}

bool VideoFootage::DecodeAlone(int64_t index)
{
    const int64_t pts = index_->TimestampOf(index);
    if (av_seek_frame(input_.get(), stream_, pts, AVSEEK_FLAG_BACKWARD) < 0) {
        return false;
    }
    end_.Sought();
    if (!alone_) {
        alone_ = true;
        OpenDecoder();
    } else {
        avcodec_flush_buffers(decoder_.get());
    }
    seek_.reset();
    if (!SendPacketAt(pts)) {
        return false;
    }
    avcodec_send_packet(decoder_.get(), nullptr);
    draining_ = true;
    const bool decoded = ReceiveFrame();
    const int64_t decoded_pts =
        frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
    // Ready for the next packet sent, whichever that is.
    avcodec_flush_buffers(decoder_.get());
    draining_ = false;
    if (!decoded || decoded_pts != pts) {
        return false;
    }
    position_ = index;
    return true;
}

bool VideoFootage::SendPacketAt(int64_t pts)
{
    for (int read = 0; read < MAX_PACKETS_BEFORE_KEYFRAME;) {
        const int err = av_read_frame(input_.get(), packet_.get());
        if (err < 0) {
            return false;
        }
        const bool wanted = packet_->stream_index == stream_ && packet_->pts == pts;
        read += packet_->stream_index == stream_ ? 1 : 0;
        if (wanted) {
            const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
            if (sent < 0) {
                ThrowDecodeFailure(index_->FrameAt(pts).value_or(0), info_.name, sent);
            }
            return true;
        }
        av_packet_unref(packet_.get());
    }
    return false;
}

void VideoFootage::Resume(int64_t index)
{
    alone_ = false;
    const std::optional<int64_t> keyframe = KeyframeAtOrBefore(index);
    seek_attempts_ = 0;
    if (keyframe) {
        SeekTo(*keyframe, index);
    }
    if (!seek_) {
        Rewind();
    }
}

void VideoFootage::SeekTowards(int64_t index)
{
    if (!by_timestamp_) {
        return;
    }
    const std::optional<int64_t> keyframe = index_->KeyframeAtOrBefore(index);
    if (!keyframe || *keyframe <= position_ + MIN_FRAMES_SKIPPED_BY_SEEK) {
        return;
    }
    seek_attempts_ = 0;
    SeekTo(*keyframe, index);
}

void VideoFootage::SeekTo(int64_t keyframe, int64_t index)
{
    if (av_seek_frame(input_.get(), stream_, index_->TimestampOf(keyframe), AVSEEK_FLAG_BACKWARD) <
        0) {
        // Where the container cannot seek, decode through it; where a
        // seek was tried already, the place it left is unknown.
        if (seek_) {
            Rewind();
        }
        by_timestamp_ = false;
        return;
    }
    end_.Sought();
    avcodec_flush_buffers(decoder_.get());
    draining_ = false;
    seek_ = Seek{keyframe, index};
    ++seek_attempts_;
}

bool VideoFootage::SeekEarlier()
{
    const Seek failed = *seek_;
    const std::optional<int64_t> keyframe =
        failed.keyframe > 0 ? index_->KeyframeAtOrBefore(failed.keyframe - 1) : std::nullopt;
    if (!keyframe || seek_attempts_ >= MAX_SEEK_ATTEMPTS) {
        return false;
    }
    SeekTo(*keyframe, failed.sought);
    return true;
}

void VideoFootage::Rewind()
{
    input_ = OpenInput();
    end_ = StreamEnd();
    OpenDecoder();
    draining_ = false;
    position_ = -1;
    by_timestamp_ = false;
    alone_ = false;
    seek_.reset();
}

bool VideoFootage::DecodeNext()
{
    while (ReceiveFrame()) {
        if (Place()) {
            if (end_.damaged() && position_ >= ReadableFrames()) {
                ThrowDamage();
            }
            return true;
        }
        // A seek landed past the frame sought, or where the index does not
        // know: try from an earlier keyframe, and in the end from the start.
        if (!SeekEarlier()) {
            Rewind();
        }
    }
    return false;
}

bool VideoFootage::Place()
{
    std::optional<int64_t> frame;
    if (by_timestamp_) {
        const int64_t pts =
            frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
        frame = index_->FrameAt(pts);
    }
    if (seek_) {
        // The first frame after a seek must be one the index knows, and
        // not yet past the frame sought.
        if (!frame || *frame > seek_->sought) {
            return false;
        }
        seek_.reset();
        position_ = *frame;
        return true;
    }
    if (!frame || *frame <= position_) {
        by_timestamp_ = false; // timestamps that do not tell frames apart: count them
        frame = position_ + 1;
    }
    position_ = *frame;
    return true;
}

bool VideoFootage::ReceiveFrame()
{
    while (true) {
        const int err = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (err == 0) {
            ++decoded_;
            if (IsTooLarge(frame_->width, frame_->height)) {
                throw ToolError("frame " + std::to_string(position_ + 1) + " of " + info_.name +
                                " is " + SizeText(frame_->width, frame_->height));
            }
            return true;
        }
        if (err == AVERROR_EOF) {
            if (end_.damaged()) {
                ThrowDamage();
            }
            return false;
        }
        if (err != AVERROR(EAGAIN)) {
            ThrowDecodeFailure(position_ + 1, info_.name, err);
        }
        if (draining_) {
            return false;
        }
        if (!SendPacket()) {
            avcodec_send_packet(decoder_.get(), nullptr); // drain what the decoder holds
            draining_ = true;
        }
    }
}

bool VideoFootage::SendPacket()
{
    while (true) {
        // At damage, the decoder is drained of the frames before it.
        if (!end_.Read(*input_, stream_, *packet_)) {
            return false;
        }
        if (packet_->stream_index != stream_) {
            av_packet_unref(packet_.get());
            continue;
        }
        const int err = avcodec_send_packet(decoder_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (err < 0) {
            ThrowDecodeFailure(position_ + 1, info_.name, err);
        }
        return true;
    }
}

int64_t VideoFootage::ReadableFrames() const
{
    if (by_timestamp_ && index_ && index_->cut_short()) {
        return index_->frames();
    }
    if (!by_timestamp_ && end_.counted_from_start()) { // frames counted as they came
        return std::max<int64_t>(end_.packets() - ReorderDelay(*input_, stream_), 0);
    }
    return position_ + 1;
}

void VideoFootage::ThrowDamage() const
{
    const int64_t frame = std::min(position_ + 1, ReadableFrames());
    throw FootageDamage(DamagedAt(info_.name, frame, end_.reason()), frame);
}

DecodedFrame VideoFootage::TakeCurrent()
{
    FramePtr picture(av_frame_alloc());
    if (!picture) {
        throw std::bad_alloc();
    }
    av_frame_move_ref(picture.get(), frame_.get());
    const FrameSize size{picture->width, picture->height};
    return {position_, size, std::move(picture), nullptr};
}

} // namespace tool
