// Footage and images for the render tool's tests, written and read with
// FFmpeg's libraries directly (not through the tool), so that a fault in the
// tool's own reading or writing shows instead of cancelling out.
#pragma once

#include "test_support.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fixtures {

// One colour per frame of the small test footage.
inline const std::vector<Rgb> COLORS = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255},
                                        {255, 255, 255}, {128, 64, 32}, {10, 200, 90}};
inline const int FRAMES = static_cast<int>(COLORS.size());

// Frame `frame` of that footage: COLORS[frame] all over.
inline Rgb FrameColor(int64_t frame, int /*x*/, int /*y*/)
{
    return COLORS[static_cast<size_t>(frame)];
}

// The colour of pixel (x, y) of frame `frame`, in 0..255 (0..65535 for 16 bits).
using Picture = std::function<Rgb(int64_t frame, int x, int y)>;

// Frames 0 to count - 1 as RGB PNG files of `bits` (8 or 16) per channel,
// named by the printf-style `pattern` (e.g. dir / "shot_%04d.png") with
// numbers from `first`.
void WritePngSequence(const std::filesystem::path& pattern, int first, int64_t count, int width,
                      int height, const Picture& picture, int bits = 8);

struct VideoFormat {
    std::string codec;  // FFmpeg encoder name: "qtrle", "mpeg4", "rawvideo"...
    int rate_numerator; // frames per second as a fraction
    int rate_denominator;
    int width;
    int height;
    int b_frames = 0; // at most this many B-frames in a row, for codecs that have them
    std::string muxer_options = {}; // "movflags=+faststart": an MP4's index before its frames
    int gop = 12;                   // frames from one keyframe to the next
};

// `count` frames encoded with the format's codec into the container that the
// path's extension names.
void WriteVideo(const std::filesystem::path& path, const VideoFormat& video, int64_t count,
                const Picture& picture);

// Footage as phones write it, into a QuickTime file (QuickTime RLE,
// lossless): each frame shown at a time of its own, so that the frame rate
// may vary, and the picture marked to be turned to be shown.
struct PhoneVideo {
    int width; // as coded
    int height;
    int timescale;              // ticks a second
    std::vector<int64_t> times; // each frame's time, in ticks, ascending
    int rotation = 0;           // degrees clockwise the picture is turned to be shown
};

// The frames `picture` gives, in the coded picture's pixels.
void WritePhoneVideo(const std::filesystem::path& path, const PhoneVideo& video,
                     const Picture& picture);

// How YUV footage is encoded: FFV1 by default; another encoder (given
// options such as "qp=0" that keep it lossless) to have its containers'
// keyframes and seeking. Frames are keyframes every `gop` frames and
// where `keyframes` names them.
struct YuvEncoder {
    std::string codec = "ffv1";
    std::string options; // FFmpeg's "key=value:key=value"
    int gop = 12;
    std::vector<int64_t> keyframes;
};

// Planar YUV footage, stored losslessly (FFV1 unless said otherwise), so
// that its samples are known exactly.
struct YuvVideo {
    std::string pixel_format; // FFmpeg's name: "yuv420p", "yuvj420p", "yuv420p10le"...
    int width;
    int height;
    int matrix;      // the colour matrix tag, as FFmpeg numbers it (2: untagged)
    bool full_range; // tagged as full range
    // The transfer tag (16: PQ, 18: HLG, 1: BT.709) and the primaries tag
    // (9: BT.2020, 1: BT.709); 2: untagged.
    int transfer = 2;
    int primaries = 2;
    YuvEncoder encoder = {};
};

struct Yuv {
    int y;
    int u;
    int v;
};

// The samples at pixel (x, y) of frame `frame`; the chroma of each block of
// subsampled pixels is its top-left pixel's.
using YuvPicture = std::function<Yuv(int64_t frame, int x, int y)>;

// `count` frames into the container that the path's extension names.
void WriteYuvVideo(const std::filesystem::path& path, const YuvVideo& video, int64_t count,
                   const YuvPicture& picture);

// The frames of the footage's video stream whose packets are keyframes,
// numbered in the order the frames are shown, as the container marks them.
std::vector<int64_t> KeyframesOf(const std::filesystem::path& path);

// A PNG read back: RGBA, each channel as stored (0..255 or 0..65535).
struct Image {
    int width = 0;
    int height = 0;
    int bits = 0; // per channel
    std::vector<uint16_t> rgba;

    Rgb At(int x, int y) const;
    int AlphaAt(int x, int y) const;
};

Image ReadPng(const std::filesystem::path& path);

} // namespace fixtures
