/*
 * Hands on packets one at a time and, when they stop, decides whether the stream ended properly or
 * on damage. A failed read or a corrupt packet settles that at once. A plain end of file is damage
 * only if errors were logged since the stream's last packet, or too few packets came.
 */
#include "stream_end.h"

#include "ffmpeg_log.h"

#include <string_view>

namespace tool {

namespace {

// The reader whose declared frame count is the stream's own table of
// samples, exact; others' counts are estimates (AVI's counts more).
constexpr std::string_view EXACT_COUNT_READER = "mov,mp4,m4a,3gp,3g2,mj2";

} // namespace

bool StreamEnd::ShortOfDeclared(const AVFormatContext& input, int stream) const
{
    const int64_t declared = input.streams[stream]->nb_frames;
    // With 250 samples declared, an end after 240 packets is short; after a seek the count proves
    // nothing.
    return counted_from_start_ && declared > 0 && packets_ < declared &&
           std::string_view(input.iformat->name) == EXACT_COUNT_READER;
}

bool StreamEnd::Read(AVFormatContext& input, int stream, AVPacket& packet)
{
    // Nothing clears this, not even Sought.
    if (ended_) {
        return false;
    }
    if (!started_) { // errors logged while the input was opened are not the end's
        started_ = true;
        errors_at_last_packet_ = ReaderErrorsOnThisThread();
    }
    const int err = av_read_frame(&input, &packet);
    if (err == AVERROR_EOF) {
        ended_ = true;
        if (ReaderErrorsOnThisThread() != errors_at_last_packet_ ||
            ShortOfDeclared(input, stream)) {
            Damaged("");
        }
        return false;
    }
    if (err < 0) {
        ended_ = true;
        Damaged(AvErrorText(err));
        return false;
    }
    // Passed on uncounted, leaving the error mark alone, so an error logged around it still tells
    // at the end.
    if (packet.stream_index != stream) {
        return true;
    }
    if ((packet.flags & AV_PKT_FLAG_CORRUPT) != 0) {
        // Released here and not counted: packets() stays at those given out before it.
        av_packet_unref(&packet);
        ended_ = true;
        Damaged("");
        return false;
    }
    ++packets_;
    errors_at_last_packet_ = ReaderErrorsOnThisThread();
    return true;
}

void StreamEnd::Damaged(std::string reason)
{
    damaged_ = true;
    reason_ = std::move(reason);
}

int64_t ReorderDelay(const AVFormatContext& input, int stream)
{
    return input.streams[stream]->codecpar->video_delay;
}

std::string DamagedAt(const std::string& name, int64_t frame, const std::string& reason)
{
    return "cannot read frame " + std::to_string(frame) + " of " + name +
           ": the file is damaged or cut short there" + (reason.empty() ? "" : " (" + reason + ")");
}

} // namespace tool
