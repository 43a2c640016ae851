#include "video_reader.h"

#include "interrupt.h"
#include "layer_limit.h"
#include "tool_error.h"

#include <algorithm>
#include <string>

namespace tool {

namespace {

// A seek empties the decoder, whose threads then start again from a
// keyframe: worth it only when it skips more frames than that costs.
constexpr int64_t MIN_FRAMES_SKIPPED_BY_SEEK = 16;
// Seeks that land past the frame sought (some containers seek by
// estimate) are tried again from earlier keyframes, this often in all.
constexpr int MAX_SEEK_ATTEMPTS = 3;

DecoderThreads ThreadsFor(Reading reading, bool alone)
{
    if (alone) {
        return DecoderThreads::None;
    }
    return reading == Reading::InOrder ? DecoderThreads::FramesAndSlices : DecoderThreads::Slices;
}

int64_t TimestampOf(const AVFrame& picture)
{
    return picture.pts != AV_NOPTS_VALUE ? picture.pts : picture.best_effort_timestamp;
}

} // namespace

VideoReader::VideoReader(const VideoFile& file, InputContextPtr input, Reading reading)
    : file_(file), reading_(reading), packets_(std::move(input), file.stream()),
      decoder_(file.codec(), packets_.parameters(), file.path(), ThreadsFor(reading, false))
{
}

VideoDecoder VideoReader::OpenDecoder() const
{
    return VideoDecoder(file_.codec(), packets_.parameters(), file_.path(),
                        ThreadsFor(reading_, alone_));
}

PacketIndex VideoReader::ReadIndex(const std::function<void(int64_t)>& progress)
{
    if (reading_ == Reading::HereAndThere && PacketIndex::ListsKeyframes(packets_.input())) {
        if (std::optional<PacketIndex> listed =
                PacketIndex::FromKeyframeList(packets_.input(), file_.stream())) {
            return std::move(*listed);
        }
        packets_ = PacketReader(file_.Open(), file_.stream());
    }
    return PacketIndex::Read(packets_.input(), file_.stream(), progress);
}

void VideoReader::Follow(const PacketIndex& index)
{
    index_ = &index;
    by_timestamp_ = index.timestamped() && position_ < 0;
    if (!by_timestamp_ && reading_ == Reading::HereAndThere && position_ < 0) {
        // Footage that cannot seek is decoded through from its start, as
        // fast as it goes.
        reading_ = Reading::InOrder;
        decoder_ = OpenDecoder();
    }
}

void VideoReader::ReturnToStart()
{
    // A seek to frame 0, which the first frame decoded must then be, as
    // after any seek; where the footage cannot seek there, it is opened again.
    if (by_timestamp_ && index_->frames() > 0 && KeyframeAtOrBefore(0) == 0) {
        SeekTo(0, 0, 1);
    }
    if (!seek_) {
        Restart();
        by_timestamp_ = index_->timestamped();
    }
}

std::optional<int64_t> VideoReader::KeyframeAtOrBefore(int64_t frame) const
{
    if (index_ == nullptr || !index_->timestamped()) {
        return std::nullopt;
    }
    return index_->KeyframeAtOrBefore(frame);
}

bool VideoReader::MoveTo(int64_t index, const std::stop_token& stop)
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

bool VideoReader::MoveToKeyframe(int64_t index, const std::stop_token& stop)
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

DecodedFrame VideoReader::TakeCurrent()
{
    FramePtr picture = decoder_.TakePicture();
    const FrameSize size{picture->width, picture->height};
    return {position_, size, std::move(picture), nullptr};
}

void VideoReader::Restart()
{
    packets_ = PacketReader(file_.Open(), file_.stream());
    decoder_ = OpenDecoder();
}

void VideoReader::Rewind()
{
    Restart();
    position_ = -1;
    by_timestamp_ = false;
    alone_ = false;
    seek_.reset();
}

void VideoReader::SeekTowards(int64_t index)
{
    if (!by_timestamp_) {
        return;
    }
    const std::optional<int64_t> keyframe = index_->KeyframeAtOrBefore(index);
    if (!keyframe || *keyframe <= position_ + MIN_FRAMES_SKIPPED_BY_SEEK) {
        return;
    }
    SeekTo(*keyframe, index, 1);
}

void VideoReader::SeekTo(int64_t keyframe, int64_t index, int attempt)
{
    if (!packets_.SeekTo(index_->SeekTimestampOf(keyframe))) {
        // Where the container cannot seek, decode through it; where a
        // seek was tried already, the place it left is unknown.
        if (seek_) {
            Rewind();
        }
        by_timestamp_ = false;
        return;
    }
    decoder_.Flush();
    seek_ = Seek{keyframe, index, attempt};
}

bool VideoReader::SeekEarlier()
{
    const Seek failed = *seek_;
    const std::optional<int64_t> keyframe =
        failed.keyframe > 0 ? index_->KeyframeAtOrBefore(failed.keyframe - 1) : std::nullopt;
    if (!keyframe || failed.attempt >= MAX_SEEK_ATTEMPTS) {
        return false;
    }
    SeekTo(*keyframe, failed.sought, failed.attempt + 1);
    return true;
}

void VideoReader::Resume(int64_t index)
{
    alone_ = false;
    if (const std::optional<int64_t> keyframe = KeyframeAtOrBefore(index)) {
        SeekTo(*keyframe, index, 1);
    }
    if (!seek_) {
        Rewind();
    }
}

bool VideoReader::DecodeAlone(int64_t index)
{
    const int64_t pts = index_->TimestampOf(index);
    if (!packets_.SeekTo(index_->SeekTimestampOf(index))) {
        return false;
    }
    if (!alone_) {
        alone_ = true;
        decoder_ = OpenDecoder();
    } else {
        decoder_.Flush();
    }
    seek_.reset();
    AVPacket* packet = packets_.Find(pts);
    if (packet == nullptr) {
        return false;
    }
    decoder_.Send(*packet, index_->FrameAt(pts).value_or(0));
    decoder_.Drain();
    const bool decoded = ReceiveFrame();
    const int64_t decoded_pts = TimestampOf(decoder_.picture());
    // Ready for the next packet sent, whichever that is.
    decoder_.Flush();
    if (!decoded || decoded_pts != pts) {
        return false;
    }
    position_ = index;
    return true;
}

bool VideoReader::DecodeNext()
{
    while (ReceiveFrame()) {
        if (Place()) {
            if (packets_.end().damaged() && position_ >= ReadableFrames()) {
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

bool VideoReader::ReceiveFrame()
{
    while (true) {
        switch (decoder_.Receive(position_ + 1)) {
        case VideoDecoder::Outcome::Picture: {
            ++decoded_;
            const AVFrame& picture = decoder_.picture();
            if (IsTooLarge(picture.width, picture.height)) {
                throw ToolError("frame " + std::to_string(position_ + 1) + " of " + file_.path() +
                                " is " + TooLargeText(picture.width, picture.height));
            }
            return true;
        }
        case VideoDecoder::Outcome::End:
            if (packets_.end().damaged()) {
                ThrowDamage();
            }
            return false;
        case VideoDecoder::Outcome::WantsPacket:
            break;
        }
        if (decoder_.draining()) {
            return false;
        }
        if (AVPacket* packet = packets_.Next()) {
            decoder_.Send(*packet, position_ + 1);
        } else {
            decoder_.Drain(); // what the decoder holds
        }
    }
}

bool VideoReader::Place()
{
    std::optional<int64_t> frame;
    if (by_timestamp_) {
        frame = index_->FrameAt(TimestampOf(decoder_.picture()));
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

int64_t VideoReader::ReadableFrames() const
{
    if (by_timestamp_ && index_ != nullptr && index_->cut_short()) {
        return index_->frames();
    }
    const StreamEnd& end = packets_.end();
    if (!by_timestamp_ && end.counted_from_start()) { // frames counted as they came
        return std::max<int64_t>(end.packets() - packets_.reorder_delay(), 0);
    }
    return position_ + 1;
}

void VideoReader::ThrowDamage() const
{
    const int64_t frame = std::min(position_ + 1, ReadableFrames());
    throw FootageDamage(DamagedAt(file_.path(), frame, packets_.end().reason()), frame);
}

} // namespace tool
