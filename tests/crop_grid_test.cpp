// A crop's sides moved onto a frame's chroma grid: inward for the picture
// found within black bars, outward for cutting the frame's planes; the
// picture's edges are lines of the grid, and a crop that rounding inward
// would empty is kept as it was.
#include "crop_grid.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

using tool::ChromaGrid;
using tool::CropRect;
using tool::FrameSize;
using tool::GridRounding;

TEST(CropGridTest, SidesMoveOntoTheChromaGrid)
{
    constexpr ChromaGrid WHOLE{1, 1};
    constexpr ChromaGrid YUV420{2, 2};
    constexpr ChromaGrid YUV422{2, 1};
    constexpr ChromaGrid YUV411{4, 1};
    const struct {
        CropRect crop;
        ChromaGrid grid;
        FrameSize size;
        CropRect inward;
        CropRect outward;
    } cases[] = {
        // Unsubsampled: as it is.
        {{3, 5, 7, 9}, WHOLE, {20, 20}, {3, 5, 7, 9}, {3, 5, 7, 9}},
        // On the grid already.
        {{2, 4, 8, 10}, YUV420, {20, 20}, {2, 4, 8, 10}, {2, 4, 8, 10}},
        // Odd sides: in to the next line, out to the one before.
        {{3, 5, 7, 9}, YUV420, {20, 20}, {4, 6, 6, 8}, {2, 4, 8, 10}},
        {{3, 5, 7, 9}, YUV422, {20, 20}, {4, 5, 6, 9}, {2, 5, 8, 9}},
        {{1, 0, 10, 4}, YUV411, {20, 4}, {4, 0, 4, 4}, {0, 0, 12, 4}},
        // An odd-sized picture: a side at its edge stays there, on the grid
        // or not.
        {{1, 1, 18, 18}, YUV420, {19, 19}, {2, 2, 17, 17}, {0, 0, 19, 19}},
        {{0, 0, 19, 19}, YUV420, {19, 19}, {0, 0, 19, 19}, {0, 0, 19, 19}},
        // Too narrow to hold a sample once rounded in: kept as it was.
        {{3, 3, 1, 8}, YUV420, {20, 20}, {3, 3, 1, 8}, {2, 2, 2, 10}},
        {{5, 1, 2, 2}, YUV411, {20, 4}, {5, 1, 2, 2}, {4, 1, 4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crop.Text() + " on a " + std::to_string(c.grid.width) + "x" +
                     std::to_string(c.grid.height) + " grid in " + c.size.Text());
        EXPECT_EQ(tool::OnChromaGrid(c.crop, c.grid, c.size, GridRounding::Inward).Text(),
                  c.inward.Text());
        EXPECT_EQ(tool::OnChromaGrid(c.crop, c.grid, c.size, GridRounding::Outward).Text(),
                  c.outward.Text());
    }
}

TEST(CropGridTest, GridsAreReadFromThePixelFormat)
{
    const struct {
        AVPixelFormat format;
        ChromaGrid grid;
    } cases[] = {
        {AV_PIX_FMT_YUV420P, {2, 2}}, {AV_PIX_FMT_YUV422P10LE, {2, 1}},
        {AV_PIX_FMT_YUV411P, {4, 1}}, {AV_PIX_FMT_YUV444P, {1, 1}},
        {AV_PIX_FMT_NV12, {2, 2}},    {AV_PIX_FMT_RGB24, {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool::ChromaGridOf(*av_pix_fmt_desc_get(c.format)), c.grid)
            << av_get_pix_fmt_name(c.format);
    }
    EXPECT_EQ(tool::Coarser({2, 1}, {1, 2}), (ChromaGrid{2, 2}));
}

} // namespace
