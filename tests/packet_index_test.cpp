// The packet index made from Matroska's list of keyframes against the one
// read through every packet: the same frames, keyframes and times where
// the frames keep one rate; none, so that the footage is read through,
// where they do not.
#include "footage_fixtures.h"
#include "packet_index.h"
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using tool::InputContextPtr;
using tool::PacketIndex;

constexpr int WIDTH = 32;
constexpr int HEIGHT = 16;
constexpr int FRAMES = 150; // keyframes every 12 frames at most

// Shots of 40 frames, each a still colour of its own: the encoders put
// keyframes at the cuts and every 12 frames between.
Rgb ShotColor(int64_t frame, int x, int /*y*/)
{
    const auto shot = static_cast<int>(frame / 40);
    return {shot * 60 + x, 200 - shot * 50, 100};
}

void Check(int err, const std::string& what)
{
    if (err < 0) {
        throw std::runtime_error(what + ": " + tool::AvErrorText(err));
    }
}

// The footage opened as the render tool opens it.
InputContextPtr Open(const std::filesystem::path& path)
{
    AVFormatContext* opened = nullptr;
    Check(avformat_open_input(&opened, path.string().c_str(), nullptr, nullptr),
          "open " + path.string());
    InputContextPtr input(opened);
    input->flags |= AVFMT_FLAG_NOPARSE;
    Check(avformat_find_stream_info(input.get(), nullptr), "stream info");
    return input;
}

PacketIndex ReadThrough(const std::filesystem::path& path)
{
    const InputContextPtr input = Open(path);
    return PacketIndex::Read(*input, 0, [](int64_t) {});
}

std::optional<PacketIndex> FromList(const std::filesystem::path& path)
{
    const InputContextPtr input = Open(path);
    return PacketIndex::FromKeyframeList(*input, 0);
}

// The video stream copied into another Matroska file, each packet's times
// moved on by `later(packet number)` milliseconds.
void CopyRetimed(const std::filesystem::path& from, const std::filesystem::path& to,
                 const std::function<int64_t(int64_t)>& later)
{
    const InputContextPtr input = Open(from);
    AVFormatContext* allocated = nullptr;
    Check(avformat_alloc_output_context2(&allocated, nullptr, nullptr, to.string().c_str()),
          "output");
    const tool::OutputContextPtr output(allocated);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    Check(avcodec_parameters_copy(stream->codecpar, input->streams[0]->codecpar), "parameters");
    stream->codecpar->codec_tag = 0;
    stream->time_base = {1, 1000};
    Check(avio_open(&output->pb, to.string().c_str(), AVIO_FLAG_WRITE), "open output");
    Check(avformat_write_header(output.get(), nullptr), "header");
    const tool::PacketPtr packet(av_packet_alloc());
    for (int64_t n = 0; av_read_frame(input.get(), packet.get()) >= 0; ++n) {
        av_packet_rescale_ts(packet.get(), input->streams[0]->time_base, stream->time_base);
        packet->pts += later(n);
        packet->dts += later(n);
        packet->stream_index = 0;
        Check(av_interleaved_write_frame(output.get(), packet.get()), "write");
    }
    Check(av_write_trailer(output.get()), "trailer");
}

class PacketIndexTest : public ToolFolderTest {};

// The frames of footage at a constant rate, with B-frames or without, at
// rates whose frames fall between the container's milliseconds: counted,
// their keyframes found and each frame's time told as reading every packet
// does.
TEST_F(PacketIndexTest, ListedKeyframesGiveTheIndexReadThrough)
{
    const struct {
        const char* name;
        fixtures::VideoFormat format;
    } cases[] = {
        {"h264_25.mkv", {"libx264", 25, 1, WIDTH, HEIGHT, 2}},
        {"h264_23.976.mkv", {"libx264", 24000, 1001, WIDTH, HEIGHT, 3}},
        {"h264_29.97.mkv", {"libx264", 30000, 1001, WIDTH, HEIGHT, 0}},
        {"mpeg4_60.mkv", {"mpeg4", 60, 1, WIDTH, HEIGHT, 2}},
        {"mpeg4_12.mkv", {"mpeg4", 12, 1, WIDTH, HEIGHT, 0}}, // not a rate films are made at
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = dir_ / c.name;
        fixtures::WriteVideo(path, c.format, FRAMES, ShotColor);
        const PacketIndex read = ReadThrough(path);
        const std::optional<PacketIndex> listed = FromList(path);
        ASSERT_TRUE(listed) << c.name;
        ASSERT_TRUE(read.timestamped()) << c.name;
        EXPECT_TRUE(listed->timestamped()) << c.name;
        ASSERT_EQ(listed->frames(), read.frames()) << c.name;
        for (int64_t frame = 0; frame < read.frames(); ++frame) {
            const std::optional<int64_t> keyframe = read.KeyframeAtOrBefore(frame);
            ASSERT_EQ(listed->KeyframeAtOrBefore(frame), keyframe) << c.name << " frame " << frame;
            EXPECT_EQ(listed->FrameAt(read.TimestampOf(frame)), frame) << c.name;
            if (keyframe == frame) {
                EXPECT_EQ(listed->TimestampOf(frame), read.TimestampOf(frame)) << c.name;
            }
        }
        EXPECT_EQ(listed->FrameAt(read.TimestampOf(read.frames() - 1) + 1000), std::nullopt);
        EXPECT_EQ(listed->SpreadKeyframes(5), read.SpreadKeyframes(5)) << c.name;
    }
}

// Where the frames leave the rate, or there is too little to look at, the
// list gives no index: the footage is read through.
TEST_F(PacketIndexTest, FootageOffOneRateIsReadThrough)
{
    // 25 frames a second: 40 milliseconds a frame; keyframes every 12.
    const std::filesystem::path even = dir_ / "even.mkv";
    fixtures::WriteVideo(even, {"libx264", 25, 1, WIDTH, HEIGHT, 0}, FRAMES, ShotColor);
    ASSERT_TRUE(FromList(even));
    const struct {
        const char* name;
        std::function<int64_t(int64_t)> later;
    } cases[] = {
        // Half a frame later from the middle on: the keyframes after it
        // fall between the rate's frames.
        {"shifted.mkv", [](int64_t n) { return n >= 70 ? 20 : 0; }},
        // A frame's time missing in the first interval, or in the last.
        {"gap_at_start.mkv", [](int64_t n) { return n >= 5 ? 40 : 0; }},
        {"gap_at_end.mkv", [](int64_t n) { return n >= FRAMES - 3 ? 40 : 0; }},
        // Frames that come at no rate at all.
        {"uneven.mkv", [](int64_t n) { return n * n % 7; }},
    };
    for (const auto& c : cases) {
        CopyRetimed(even, dir_ / c.name, c.later);
        EXPECT_FALSE(FromList(dir_ / c.name)) << c.name;
        EXPECT_GT(ReadThrough(dir_ / c.name).frames(), 0) << c.name;
    }

    // One keyframe interval and a bit: read through, it costs little.
    const std::filesystem::path short_footage = dir_ / "short.mkv";
    fixtures::WriteVideo(short_footage, {"libx264", 25, 1, WIDTH, HEIGHT, 0}, 20, ShotColor);
    EXPECT_FALSE(FromList(short_footage));

    // Containers without the list are left as they were.
    const std::filesystem::path mp4 = dir_ / "even.mp4";
    fixtures::WriteVideo(mp4, {"mpeg4", 25, 1, WIDTH, HEIGHT, 0}, FRAMES, ShotColor);
    EXPECT_FALSE(PacketIndex::ListsKeyframes(*Open(mp4)));
    EXPECT_TRUE(PacketIndex::ListsKeyframes(*Open(even)));
}

} // namespace
