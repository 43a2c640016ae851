// Render and flush through the module's entry point: what is drawn, what is
// stored, what the host is asked, and what happens when the host fails.
#include "drawn_color.h"
#include "module_fixture.h"
#include "plugin_ids.h"

#include <optional>
#include <utility>
#include <vector>

using host::Depth;
using host::Op;
using host::World;

namespace {

World SolidLayer(int32_t width, int32_t height, Depth depth, Rgb c)
{
    World layer(width, height, depth);
    if (depth == Depth::Eight) {
        layer.Fill(PF_Pixel{0, static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                            static_cast<uint8_t>(c.blue)});
        return layer;
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            layer.SetPixel16(x, y,
                             PF_Pixel16{0, static_cast<uint16_t>(c.red),
                                        static_cast<uint16_t>(c.green),
                                        static_cast<uint16_t>(c.blue)});
        }
    }
    return layer;
}

class RenderTest : public ModuleTest {
  protected:
    PF_Err RenderFrame(int32_t frame, std::optional<World> layer = std::nullopt)
    {
        if (layer) {
            host_.SetLayer(std::move(*layer));
        }
        host_.SetFrame(frame, 1001, 24000);
        const PF_Err err = host_.Render();
        EXPECT_CONTRACT_KEPT(host_);
        return err;
    }
};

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
            EXPECT_EQ(ColorAt(host_.output(), 3, y), (Rgb{0, 0, 0}));
        }
    }
}

TEST_F(RenderTest, AsksTheHostInOrderAndReportsProgressPerLayerColumn)
{
    host_.SetOutput(World(10, 2, Depth::Eight));
    EXPECT_EQ(RenderFrame(4, SolidLayer(3, 5, Depth::Eight, {9, 9, 9})), PF_Err_NONE);
    EXPECT_EQ(host_.log().Progress(), (std::vector<std::pair<int32_t, int32_t>>{
                                          {0, 100}, {0, 9}, {1, 9}, {2, 9}, {100, 100}}));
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
    host_.log().SetRecording(false);
    EXPECT_EQ(RenderFrame(5, SolidLayer(3, 5, Depth::Eight, {7, 8, 9})), PF_Err_NONE);
    EXPECT_TRUE(host_.log().calls().empty());
    EXPECT_EQ(ColorAt(host_.output(), 5), (Rgb{7, 8, 9}));
}

TEST_F(RenderTest, EachFrameFillsItsOwnColumnAndOnlyVisibleColumnsAreDrawn)
{
    host_.SetOutput(World(5, 1, Depth::Eight));
    EXPECT_EQ(RenderFrame(7, SolidLayer(2, 2, Depth::Eight, {10, 20, 30})), PF_Err_NONE);
    for (int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(ColorAt(host_.output(), x), (Rgb{0, 0, 0}));
    }
    host_.SetOutput(World(10, 1, Depth::Eight));
    EXPECT_EQ(RenderFrame(2, SolidLayer(2, 2, Depth::Eight, {40, 50, 60})), PF_Err_NONE);
    EXPECT_EQ(ColorAt(host_.output(), 7), (Rgb{10, 20, 30}));
    EXPECT_EQ(ColorAt(host_.output(), 2), (Rgb{40, 50, 60}));
    EXPECT_EQ(ColorAt(host_.output(), 3), (Rgb{0, 0, 0}));

    // Rendering a frame again replaces its entry.
    EXPECT_EQ(RenderFrame(7, SolidLayer(2, 2, Depth::Eight, {1, 2, 3})), PF_Err_NONE);
    EXPECT_EQ(ColorAt(host_.output(), 7), (Rgb{1, 2, 3}));
}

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
    EXPECT_EQ(RenderFrame(6), PF_Err_NONE);
    EXPECT_EQ(ColorAt(host_.output(), 3), (Rgb{0, 255, 0}));
    EXPECT_EQ(ColorAt(host_.output(), 5), (Rgb{0, 0, 255}));
}

TEST_F(RenderTest, MissingBasicSuiteReturns516BeforeAnyWork)
{
    host_.SetOutput(World(4, 1, Depth::Eight));
    EXPECT_EQ(RenderFrame(1, SolidLayer(1, 1, Depth::Eight, {200, 200, 200})), PF_Err_NONE);
    host_.output().Fill(PF_Pixel{7, 1, 2, 3});
    host_.log().Clear();
    host_.SetBasicSuiteAvailable(false);
    EXPECT_EQ(RenderFrame(1, SolidLayer(1, 1, Depth::Eight, {9, 9, 9})), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(host_.log().calls().empty());
    EXPECT_EQ(ColorAt(host_.output(), 1), (Rgb{1, 2, 3}));

    host_.SetBasicSuiteAvailable(true);
    EXPECT_EQ(RenderFrame(0), PF_Err_NONE);
    EXPECT_EQ(ColorAt(host_.output(), 1), (Rgb{200, 200, 200})) << "table unchanged";
}

TEST_F(RenderTest, ZeroTimeStepAndLayerWithoutPixelsStoreBlackAtADefinedFrame)
{
    host_.SetOutput(World(3, 1, Depth::Eight));
    host_.SetLayer(World::WithoutPixels(4, 3, Depth::Eight));
    host_.SetTime(5000, 0, 24);
    EXPECT_EQ(host_.Render(), PF_Err_NONE);
    EXPECT_CONTRACT_KEPT(host_);
    EXPECT_EQ(host_.log().Progress().size(), 6u) << "(0, 100), four layer columns, (100, 100)";
    EXPECT_EQ(ColorAt(host_.output(), 0), (Rgb{0, 0, 0}));
}

// One host operation fails during the render of frame 2. Frame 1 already
// holds colour A; the layer now shows colour B; the output held a pattern P.
host::Fault Failing(PF_Err error)
{
    host::Fault fault;
    fault.error = error;
    return fault;
}

enum class Shows { Pattern, Black, A, B };

struct FaultCase {
    const char* what;
    Op op;
    host::Fault fault;
    std::optional<PF_PixelFormat> format;
    PF_Err result;
    int alpha;             // of the output afterwards
    Shows column1;         // frame 1's column afterwards
    Shows column2;         // frame 2's column afterwards
    Shows stored;          // what frame 2's entry holds afterwards
    bool columns_reported; // progress for each layer column
};

TEST_F(RenderTest, EachFailingHostOperation)
{
    const Rgb a{100, 110, 120};
    const Rgb b{30, 60, 90};
    const Rgb pattern{1, 2, 3};
    const FaultCase cases[] = {
        {"world suite refused",
         Op::AcquireSuite,
         Failing(HOST_ERROR),
         {},
         HOST_ERROR,
         7,
         Shows::Pattern,
         Shows::Pattern,
         Shows::Black,
         false},
        {"world suite empty",
         Op::AcquireSuite,
         {PF_Err_NONE, 0, "", true},
         {},
         PF_Err_BAD_CALLBACK_PARAM,
         7,
         Shows::Pattern,
         Shows::Pattern,
         Shows::Black,
         false},
        {"pixel format",
         Op::GetPixelFormat,
         Failing(HOST_ERROR),
         {},
         HOST_ERROR,
         7,
         Shows::Pattern,
         Shows::Pattern,
         Shows::Black,
         false},
        {"fill",
         Op::Fill,
         Failing(HOST_ERROR),
         {},
         HOST_ERROR,
         7,
         Shows::A,
         Shows::Black,
         Shows::Black,
         false},
        {"checkout",
         Op::CheckoutParam,
         Failing(HOST_ERROR),
         {},
         HOST_ERROR,
         255,
         Shows::A,
         Shows::Black,
         Shows::Black,
         false},
        {"checkin",
         Op::CheckinParam,
         Failing(HOST_ERROR),
         {},
         HOST_ERROR,
         255,
         Shows::A,
         Shows::B,
         Shows::B,
         true},
        {"progress",
         Op::Progress,
         Failing(HOST_ERROR),
         {},
         PF_Err_NONE,
         255,
         Shows::A,
         Shows::B,
         Shows::B,
         true},
        {"unknown pixel format",
         Op::Progress,
         {},
         0x31323334,
         PF_Err_NONE,
         255,
         Shows::Black,
         Shows::Black,
         Shows::Black,
         true},
    };
    const auto color = [&](Shows shows) {
        switch (shows) {
        case Shows::Pattern:
            return pattern;
        case Shows::Black:
            return Rgb{0, 0, 0};
        case Shows::A:
            return a;
        case Shows::B:
            return b;
        }
        return Rgb{-1, -1, -1};
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        host::Host host(BuiltModule().entry());
        ASSERT_EQ(host.UserChangedParam(2), PF_Err_NONE);
        host.SetOutput(World(4, 2, Depth::Eight, 8));
        host.SetLayer(SolidLayer(3, 2, Depth::Eight, a));
        host.SetFrame(1, 1, 24);
        ASSERT_EQ(host.Render(), PF_Err_NONE);

        host.output().Fill(PF_Pixel{7, 1, 2, 3});
        host.SetLayer(SolidLayer(3, 2, Depth::Eight, b));
        host.SetFrame(2, 1, 24);
        host.faults().Fail(c.op, c.fault);
        host.OverridePixelFormat(c.format);
        host.log().Clear();
        EXPECT_EQ(host.Render(), c.result);
        EXPECT_CONTRACT_KEPT(host);
        EXPECT_EQ(AlphaAt(host.output(), 1, 1), c.alpha);
        EXPECT_EQ(ColorAt(host.output(), 1, 1), color(c.column1));
        EXPECT_EQ(ColorAt(host.output(), 2, 1), color(c.column2));
        EXPECT_EQ(host.log().Count(Op::CheckinParam), 1u) << "always checked in";
        EXPECT_EQ(host.log().Count(Op::ReleaseSuite),
                  c.op == Op::AcquireSuite && !c.fault.null_suite ? 0u : 1u);
        const auto progress = host.log().Progress();
        ASSERT_EQ(progress.size(), c.columns_reported ? 5u : 2u);
        EXPECT_EQ(progress.front(), (std::pair<int32_t, int32_t>{0, 100}));
        EXPECT_EQ(progress.back(), (std::pair<int32_t, int32_t>{100, 100}));

        host.faults().Clear();
        host.OverridePixelFormat(std::nullopt);
        host.SetFrame(0, 1, 24);
        ASSERT_EQ(host.Render(), PF_Err_NONE);
        EXPECT_EQ(ColorAt(host.output(), 2), color(c.stored)) << "stored for frame 2";
    }
}

TEST_F(RenderTest, FailedCheckinDoesNotHideAnEarlierError)
{
    host_.faults().Fail(Op::CheckoutParam, HOST_ERROR);
    host_.faults().Fail(Op::CheckinParam, HOST_ERROR + 1);
    EXPECT_EQ(RenderFrame(0, SolidLayer(1, 1, Depth::Eight, {1, 1, 1})), HOST_ERROR);
}

TEST_F(RenderTest, FlushEmptiesTheTableForTheNextRender)
{
    host_.SetOutput(World(4, 1, Depth::Eight));
    EXPECT_EQ(RenderFrame(0, SolidLayer(1, 1, Depth::Eight, {50, 60, 70})), PF_Err_NONE);
    EXPECT_EQ(RenderFrame(1), PF_Err_NONE);

    FlushNoticeReader reader;
    EXPECT_EQ(host_.UserChangedParam(2), PF_Err_NONE);
    EXPECT_EQ(reader.Shown(), "Display: Buffer Flushed\n");
    EXPECT_EQ(ColorAt(host_.output(), 0), (Rgb{50, 60, 70})) << "the flush draws nothing";

    EXPECT_EQ(RenderFrame(2, SolidLayer(1, 1, Depth::Eight, {5, 6, 7})), PF_Err_NONE);
    EXPECT_EQ(ColorAt(host_.output(), 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(ColorAt(host_.output(), 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(ColorAt(host_.output(), 2), (Rgb{5, 6, 7}));
}

} // namespace
