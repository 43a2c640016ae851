// Every host operation the plug-in relies on, made to fail in turn, through
// the built module's entry point: what the command returns, what it drew,
// what it stored, and that it released every suite and checked in every
// check-out.
#include "drawn_color.h"
#include "module_fixture.h"
#include "plugin_ids.h"

#include <cstring>
#include <optional>

using host::Depth;
using host::Fault;
using host::Op;
using host::World;

namespace {

constexpr PF_Err NOT_SERVED = PF_Err_BAD_CALLBACK_PARAM;
constexpr int32_t UNTOUCHED_NUM_PARAMS = -7;
constexpr const char* UNTOUCHED_MSG = "left as it was";

// Before the failing command, frame 1 holds colour A and frame 2 colour OLD,
// and the output shows the pattern with alpha 7. A render in the failing
// command renders frame 2 from a layer of colour B.
constexpr PF_Pixel PATTERN{7, 1, 2, 3};
constexpr PF_Pixel A{0, 100, 110, 120};
constexpr PF_Pixel OLD{0, 20, 40, 60};
constexpr PF_Pixel B{0, 30, 60, 90};
constexpr PF_Pixel BLACK{0, 0, 0, 0};
constexpr int PATTERN_ALPHA = 7;
constexpr int OPAQUE = 255;

World SolidLayer(PF_Pixel color)
{
    World layer(3, 2, Depth::Eight);
    layer.Fill(color);
    return layer;
}

Fault Refused(const char* suite)
{
    return Fault{HOST_ERROR, 0, suite, false};
}

Fault HandedOutEmpty(const char* suite)
{
    return Fault{PF_Err_NONE, 0, suite, true};
}

Fault FailsOnCall(int32_t nth)
{
    return Fault{HOST_ERROR, nth, "", false};
}

struct InjectedFault {
    Op op;
    Fault fault;
};

struct FailureCase {
    const char* what;
    PF_Cmd cmd;
    bool basic_suite; // false: the input record has no pica_basicP
    std::optional<InjectedFault> failing;
    PF_Err result;
    int alpha;        // of the output afterwards
    PF_Pixel column1; // frame 1's column afterwards
    PF_Pixel column2; // frame 2's column afterwards
    PF_Pixel stored;  // what frame 2's entry holds afterwards
    size_t checkins;  // checkin_param calls made
    size_t declared;  // parameters the host accepted
};

// clang-format off
const FailureCase CASES[] = {
    {"About without a basic suite", PF_Cmd_ABOUT, false, {},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, OLD, 0, 0},
    {"Render without a basic suite", PF_Cmd_RENDER, false, {},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, OLD, 0, 0},
    {"About, ANSI suite refused", PF_Cmd_ABOUT, true,
     InjectedFault{Op::AcquireSuite, Refused(kPFANSISuite)},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, OLD, 0, 0},
    {"About, ANSI suite handed out empty", PF_Cmd_ABOUT, true,
     InjectedFault{Op::AcquireSuite, HandedOutEmpty(kPFANSISuite)},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, OLD, 0, 0},
    {"Render, world suite refused", PF_Cmd_RENDER, true,
     InjectedFault{Op::AcquireSuite, Refused(kPFWorldSuite)},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, BLACK, 1, 0},
    {"Render, world suite handed out empty", PF_Cmd_RENDER, true,
     InjectedFault{Op::AcquireSuite, HandedOutEmpty(kPFWorldSuite)},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, BLACK, 1, 0},
    {"Render, PF_GetPixelFormat", PF_Cmd_RENDER, true,
     InjectedFault{Op::GetPixelFormat, FailsOnCall(0)},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, BLACK, 1, 0},
    {"Render, fill", PF_Cmd_RENDER, true,
     InjectedFault{Op::Fill, FailsOnCall(0)},
     HOST_ERROR, PATTERN_ALPHA, A, BLACK, BLACK, 1, 0},
    {"Render, checkout_param", PF_Cmd_RENDER, true,
     InjectedFault{Op::CheckoutParam, FailsOnCall(0)},
     HOST_ERROR, OPAQUE, A, BLACK, BLACK, 1, 0},
    {"Render, checkin_param", PF_Cmd_RENDER, true,
     InjectedFault{Op::CheckinParam, FailsOnCall(0)},
     HOST_ERROR, OPAQUE, A, B, B, 1, 0},
    {"Render, progress (ignored)", PF_Cmd_RENDER, true,
     InjectedFault{Op::Progress, FailsOnCall(0)},
     PF_Err_NONE, OPAQUE, A, B, B, 1, 0},
    {"ParamsSetup, add_param of Footage Layer", PF_Cmd_PARAMS_SETUP, true,
     InjectedFault{Op::AddParam, FailsOnCall(1)},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, OLD, 0, 0},
    {"ParamsSetup, add_param of Flush Buffer", PF_Cmd_PARAMS_SETUP, true,
     InjectedFault{Op::AddParam, FailsOnCall(2)},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, OLD, 0, 1},
    {"ParamsSetup, add_param of Mode", PF_Cmd_PARAMS_SETUP, true,
     InjectedFault{Op::AddParam, FailsOnCall(3)},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, OLD, 0, 2},
};
// clang-format on

void RenderFrame(host::Host& host, int32_t frame, PF_Pixel color)
{
    host.SetLayer(SolidLayer(color));
    host.SetFrame(frame, 1, 24);
    ASSERT_EQ(host.Render(), PF_Err_NONE);
    EXPECT_CONTRACT_KEPT(host);
}

TEST(FaultTable, EachFailingHostOperation)
{
    for (const FailureCase& c : CASES) {
        SCOPED_TRACE(c.what);
        host::Host host(BuiltModule().entry());
        ASSERT_EQ(host.UserChangedParam(PARAM_FLUSH_BUFFER), PF_Err_NONE);
        host.SetOutput(World(4, 2, Depth::Eight, 8));
        RenderFrame(host, 1, A);
        RenderFrame(host, 2, OLD);
        host.output().Fill(PATTERN);
        host.SetLayer(SolidLayer(B));
        host.SetFrame(2, 1, 24);
        std::strcpy(host.out_data().return_msg, UNTOUCHED_MSG);
        host.out_data().num_params = UNTOUCHED_NUM_PARAMS;

        host.SetBasicSuiteAvailable(c.basic_suite);
        if (c.failing) {
            host.faults().Fail(c.failing->op, c.failing->fault);
        }
        host.log().Clear();
        EXPECT_EQ(host.Send(c.cmd), c.result);

        // Suites released and check-outs checked in, nothing written outside
        // the output.
        EXPECT_CONTRACT_KEPT(host);
        EXPECT_EQ(host.log().Count(Op::CheckinParam), c.checkins);
        EXPECT_EQ(host.declared_params().size(), c.declared);
        EXPECT_STREQ(host.out_data().return_msg, UNTOUCHED_MSG);
        EXPECT_EQ(host.out_data().num_params, UNTOUCHED_NUM_PARAMS);
        EXPECT_EQ(host.output().Pixel8(1, 1).alpha, c.alpha);
        EXPECT_EQ(RgbOf(host.output().Pixel8(1, 1)), RgbOf(c.column1)) << "drawn for frame 1";
        EXPECT_EQ(RgbOf(host.output().Pixel8(2, 1)), RgbOf(c.column2)) << "drawn for frame 2";

        host.faults().Clear();
        host.SetBasicSuiteAvailable(true);
        RenderFrame(host, 0, B);
        EXPECT_EQ(RgbOf(host.output().Pixel8(2, 0)), RgbOf(c.stored)) << "stored for frame 2";
    }
}

} // namespace
