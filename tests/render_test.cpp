// Render and flush through the module's entry point: what is drawn, what is
// stored and what the host is asked. What happens when the host fails is the
// fault table's.
#include "module_fixture.h"
#include "plugin_ids.h"
#include "test_support.h"

#include <optional>
#include <utility>
#include <vector>

using host::Depth;
using host::Op;
using host::World;

namespace {

// Renders frames through a host object and reads the result back from its output pixels and its
// call log. A render stores the layer's average under its frame number, then draws the stored
// colours, one column per frame, into the current output. That table outlives a single render and
// is shared between hosts of the same module until a flush, so a checked column often comes from
// an earlier render, and the order of renders within a test matters.
class RenderTest : public ModuleTest {
  protected:
    PF_Err RenderFrame(int32_t frame, std::optional<World> layer = std::nullopt)
    {
        // Without a layer the host keeps the one set before, so consecutive frames can share a
        // picture.
        if (layer) {
            host_.SetLayer(std::move(*layer));
        }
        // Time is frame * 1001 in units of 1/24000 s, so frame 4 is asked for at time 4004.
        host_.SetFrame(frame, 1001, 24000);
        const PF_Err err = host_.Render();
        EXPECT_CONTRACT_KEPT(host_);
        return err;
    }
};

// Colour is the truncated mean of each channel: red (255 + 0) / 2 gives 127, blue (10 + 30) / 2
// gives 20. The expected greys are halfway between the largest and smallest mean, 127 / 2 = 63, or
// 16384 / 2 = 8192 at 16 bits.
TEST_F(RenderTest, DrawsTheAverageInColourAndLuminanceAtBothDepths)
{
    const struct {
        Depth depth;
        int32_t mode;
        Rgb expected;
        int opaque;
    } cases[] = {
        {Depth::Eight, MODE_COLOR, {127, 0, 20}, 255},
        {Depth::Eight, MODE_LUMINANCE, {63, 63, 63}, 255},
        {Depth::Sixteen, MODE_COLOR, {16384, 0, 2570}, 32768},
        {Depth::Sixteen, MODE_LUMINANCE, {8192, 8192, 8192}, 32768},
    };
    for (const auto& c : cases) {
        World layer(2, 1, c.depth);
        if (c.depth == Depth::Eight) {
            // The two alphas differ, 0 and 255, so a mean weighted by alpha would lose the red and
            // miss the expected colour.
            layer.SetPixel8(0, 0, PF_Pixel{0, 255, 0, 10});
            layer.SetPixel8(1, 0, PF_Pixel{255, 0, 0, 30});
        } else {
            layer.SetPixel16(0, 0, PF_Pixel16{0, 32768, 0, 1285});
            layer.SetPixel16(1, 0, PF_Pixel16{32768, 0, 0, 3855});
        }
        host_.SetOutput(World(4, 3, c.depth, 16));
        host_.SetMode(c.mode);
        EXPECT_EQ(RenderFrame(0, std::move(layer)), PF_Err_NONE);
        for (int32_t y = 0; y < 3; ++y) {
            EXPECT_EQ(ColorAt(host_.output(), 0, y), c.expected) << "mode " << c.mode;
            for (int32_t x = 0; x < 4; ++x) {
                EXPECT_EQ(AlphaAt(host_.output(), x, y), c.opaque);
            }
            // No frame 3 has been rendered, so its column keeps the black fill, yet is opaque like
            // the rest.
            EXPECT_EQ(ColorAt(host_.output(), 3, y), (Rgb{0, 0, 0}));
        }
    }
}

TEST_F(RenderTest, AsksTheHostInOrderAndReportsProgressPerLayerColumn)
{
    host_.SetOutput(World(10, 2, Depth::Eight));
    EXPECT_EQ(RenderFrame(4, SolidLayer(3, 5, Depth::Eight, {9, 9, 9})), PF_Err_NONE);
    // Three layer columns give three reports between the opening and closing ones; the five rows
    // add none.
    EXPECT_EQ(host_.log().Progress(), (std::vector<std::pair<int32_t, int32_t>>{
                                          {0, 100}, {0, 9}, {1, 9}, {2, 9}, {100, 100}}));
    // The layer is checked in before the final progress report, and the suite is released last.
    EXPECT_EQ(host_.log().Ops(),
              (std::vector<Op>{Op::AcquireSuite, Op::GetPixelFormat, Op::Fill, Op::CheckoutParam,
                               Op::Progress, Op::Progress, Op::Progress, Op::Progress,
                               Op::CheckinParam, Op::Progress, Op::ReleaseSuite}));
    const host::Call& acquire = host_.log().calls()[0];
    EXPECT_EQ(acquire.text, "PF World Suite");
    EXPECT_EQ(acquire.args, (std::vector<int64_t>{2}));
    const host::Call& fill = host_.log().calls()[2];
    EXPECT_EQ(fill.args, (std::vector<int64_t>{255, 0, 0, 0, 0})) << "opaque black, no rectangle";
    const host::Call& checkout = host_.log().calls()[3];
    EXPECT_EQ(checkout.args, (std::vector<int64_t>{1, 4 * 1001, 1001, 24000}));

    // The render tool's host keeps no log, frame after frame.
    host_.log().Clear();
    // The log is cleared first, since calls left from the render above would fail the emptiness
    // check.
    host_.log().SetRecording(false);
    EXPECT_EQ(RenderFrame(5, SolidLayer(3, 5, Depth::Eight, {7, 8, 9})), PF_Err_NONE);
    EXPECT_TRUE(host_.log().calls().empty());
    EXPECT_EQ(ColorAt(host_.output(), 5), (Rgb{7, 8, 9}));
}

TEST_F(RenderTest, EachFrameFillsItsOwnColumnAndOnlyVisibleColumnsAreDrawn)
{
    host_.SetOutput(World(5, 1, Depth::Eight));
    EXPECT_EQ(RenderFrame(7, SolidLayer(2, 2, Depth::Eight, {10, 20, 30})), PF_Err_NONE);
    // Column 7 lies outside a width of 5 and must not wrap round to column 2.
    for (int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(ColorAt(host_.output(), x), (Rgb{0, 0, 0}));
    }
    host_.SetOutput(World(10, 1, Depth::Eight));
    EXPECT_EQ(RenderFrame(2, SolidLayer(2, 2, Depth::Eight, {40, 50, 60})), PF_Err_NONE);
    // Frame 7's colour was stored even though it could not be drawn, and appears once the output
    // is wide enough.
    EXPECT_EQ(ColorAt(host_.output(), 7), (Rgb{10, 20, 30}));
    EXPECT_EQ(ColorAt(host_.output(), 2), (Rgb{40, 50, 60}));
    EXPECT_EQ(ColorAt(host_.output(), 3), (Rgb{0, 0, 0}));

    // Rendering a frame again replaces its entry.
    EXPECT_EQ(RenderFrame(7, SolidLayer(2, 2, Depth::Eight, {1, 2, 3})), PF_Err_NONE);
    EXPECT_EQ(ColorAt(host_.output(), 7), (Rgb{1, 2, 3}));
}

// The hosts differ in depth and time scale, yet meet at the same frame numbers: a stored 255 reads
// as 32768 in the 16-bit output, and the reverse.
TEST_F(RenderTest, InstancesShareOneTable)
{
    host::Host other(BuiltModule().entry());
    host_.SetOutput(World(8, 1, Depth::Eight));
    other.SetOutput(World(8, 1, Depth::Sixteen));
    EXPECT_EQ(RenderFrame(3, SolidLayer(1, 1, Depth::Eight, {255, 0, 0})), PF_Err_NONE);

    other.SetLayer(SolidLayer(1, 1, Depth::Sixteen, {0, 0, 32768}));
    other.SetFrame(5, 1, 24);
    EXPECT_EQ(other.Render(), PF_Err_NONE);
    EXPECT_CONTRACT_KEPT(other);
    EXPECT_EQ(ColorAt(other.output(), 3), (Rgb{32768, 0, 0}));
    EXPECT_EQ(ColorAt(other.output(), 5), (Rgb{0, 0, 32768}));

    // The later render of frame 3, from the other instance, wins.
    other.SetLayer(SolidLayer(1, 1, Depth::Sixteen, {0, 32768, 0}));
    other.SetFrame(3, 1, 24);
    EXPECT_EQ(other.Render(), PF_Err_NONE);
    // Rendering frame 6 makes this host redraw from the table; its output still holds what it drew
    // before the other host's renders.
    EXPECT_EQ(RenderFrame(6), PF_Err_NONE);
    EXPECT_EQ(ColorAt(host_.output(), 3), (Rgb{0, 255, 0}));
    EXPECT_EQ(ColorAt(host_.output(), 5), (Rgb{0, 0, 255}));
}

TEST_F(RenderTest, ZeroTimeStepAndLayerWithoutPixelsStoreBlackAtADefinedFrame)
{
    host_.SetOutput(World(3, 1, Depth::Eight));
    host_.SetLayer(World::WithoutPixels(4, 3, Depth::Eight));
    // Set directly because RenderFrame would replace the zero step with 1001. Dividing 5000 by
    // that step has no result, so the colour goes to frame 0.
    host_.SetTime(5000, 0, 24);
    EXPECT_EQ(host_.Render(), PF_Err_NONE);
    EXPECT_CONTRACT_KEPT(host_);
    EXPECT_EQ(host_.log().Progress().size(), 6u) << "(0, 100), four layer columns, (100, 100)";
    EXPECT_EQ(ColorAt(host_.output(), 0), (Rgb{0, 0, 0}));
}

TEST_F(RenderTest, FlushEmptiesTheTableForTheNextRender)
{
    host_.SetOutput(World(4, 1, Depth::Eight));
    EXPECT_EQ(RenderFrame(0, SolidLayer(1, 1, Depth::Eight, {50, 60, 70})), PF_Err_NONE);
    // Reuses the previous layer, so columns 0 and 1 both hold a colour before the flush.
    EXPECT_EQ(RenderFrame(1), PF_Err_NONE);

    FlushNoticeReader reader;
    EXPECT_EQ(host_.UserChangedParam(PARAM_FLUSH_BUFFER), PF_Err_NONE);
    EXPECT_EQ(reader.Shown(), "Display: Buffer Flushed\n");
    EXPECT_EQ(ColorAt(host_.output(), 0), (Rgb{50, 60, 70})) << "the flush draws nothing";

    // The output is not replaced here: the render's own black fill clears the old columns, and the
    // emptied table has nothing to draw back into 0 and 1.
    EXPECT_EQ(RenderFrame(2, SolidLayer(1, 1, Depth::Eight, {5, 6, 7})), PF_Err_NONE);
    EXPECT_EQ(ColorAt(host_.output(), 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(ColorAt(host_.output(), 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(ColorAt(host_.output(), 2), (Rgb{5, 6, 7}));
}

} // namespace
