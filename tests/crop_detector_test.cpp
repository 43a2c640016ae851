// The picture found within black bars, from frames looked at one by one.
#include "crop_detector.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <cstring>
#include <ostream>

namespace tool {
// WIDTHxHEIGHT+X+Y, as --crop takes it.
void PrintTo(const CropRect& crop, std::ostream* out)
{
    *out << crop.width << 'x' << crop.height << '+' << crop.x << '+' << crop.y;
}
} // namespace tool

namespace {

using tool::CropDetector;
using tool::CropRect;
using tool::FramePtr;

constexpr int SIDE = 16;
constexpr uint8_t BLACK_LUMA = 16; // limited range
constexpr uint8_t LIT_LUMA = 200;
constexpr uint8_t NEUTRAL_CHROMA = 128;

// A SIDE x SIDE frame of `format`, black but for a grey square of columns
// and rows `lit` to `lit + size - 1`.
FramePtr LetterboxedFrame(AVPixelFormat format, int lit, int size)
{
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = SIDE;
    frame->height = SIDE;
    frame->color_range = AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        ADD_FAILURE() << "cannot allocate a frame";
        return frame;
    }
    const int chroma_rows = format == AV_PIX_FMT_YUV420P ? SIDE / 2 : SIDE;
    for (int y = 0; y < SIDE; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        std::memset(row, BLACK_LUMA, SIDE);
        if (y >= lit && y < lit + size) {
            std::memset(row + lit, LIT_LUMA, static_cast<size_t>(size));
        }
    }
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < chroma_rows; ++y) {
            std::memset(frame->data[plane] + y * frame->linesize[plane], NEUTRAL_CHROMA,
                        static_cast<size_t>(frame->linesize[plane]));
        }
    }
    return frame;
}

// Frames of one size whose chroma is subsampled in one and not in the
// other: the picture keeps clear of the chroma samples shared with a bar in
// either, in whichever order they come.
TEST(CropDetectorTest, ThePictureLiesOnTheCoarsestChromaGridOfTheFrames)
{
    const FramePtr subsampled = LetterboxedFrame(AV_PIX_FMT_YUV420P, 3, 10);
    const FramePtr whole = LetterboxedFrame(AV_PIX_FMT_YUV444P, 3, 10);
    const CropRect on_both{4, 4, 8, 8};

    CropDetector whole_alone({SIDE, SIDE});
    whole_alone.Look(*whole);
    EXPECT_EQ(whole_alone.Lit(), (CropRect{3, 3, 10, 10}));

    CropDetector subsampled_first({SIDE, SIDE});
    subsampled_first.Look(*subsampled);
    subsampled_first.Look(*whole);
    EXPECT_EQ(subsampled_first.Lit(), on_both);

    CropDetector whole_first({SIDE, SIDE});
    whole_first.Look(*whole);
    whole_first.Look(*subsampled);
    EXPECT_EQ(whole_first.Lit(), on_both);
}

} // namespace
