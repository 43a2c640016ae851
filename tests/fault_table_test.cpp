// Every host operation the plug-in relies on, made to fail in turn under the
// command that uses it, through the built module's entry point. One row per
// failure: what the command returns, what it drew, what it stored for the
// frame, the progress it reported, the host operations it made, the suites
// it gave back and the check-ins, and that the host contract held.
#include "module_fixture.h"
#include "plugin_ids.h"
#include "test_support.h"

#include <cstring>
#include <optional>
#include <vector>

using host::Depth;
using host::Fault;
using host::Op;
using host::World;

namespace {

constexpr PF_Err NOT_SERVED = PF_Err_BAD_CALLBACK_PARAM;
constexpr PF_Err OTHER_HOST_ERROR = HOST_ERROR + 1;
constexpr int32_t UNTOUCHED_NUM_PARAMS = -7;
constexpr const char* UNTOUCHED_MSG = "left as it was";
constexpr PF_PixelFormat NO_KNOWN_FORMAT = 0x31323334;

// Before the failing command, frame 1 holds colour A and frame 2 colour OLD,
// and the output shows the pattern with alpha 7. A render in the failing
// command renders frame 2 from a layer of colour B, three columns wide.
constexpr PF_Pixel PATTERN{7, 1, 2, 3};
constexpr PF_Pixel A{0, 100, 110, 120};
constexpr PF_Pixel OLD{0, 20, 40, 60};
constexpr PF_Pixel B{0, 30, 60, 90};
constexpr PF_Pixel BLACK{0, 0, 0, 0};
constexpr int PATTERN_ALPHA = 7;
constexpr int OPAQUE = 255;
constexpr int32_t LAYER_COLUMNS = 3;

World Layer(PF_Pixel color)
{
    return FilledLayer(LAYER_COLUMNS, 2, Depth::Eight, color);
}

Fault Refused(const char* suite, PF_Err error = HOST_ERROR)
{
    return Fault{error, 0, suite, false};
}

Fault HandedOutEmpty(const char* suite)
{
    return Fault{PF_Err_NONE, 0, suite, true};
}

Fault FailsOnCall(int32_t nth, PF_Err error = HOST_ERROR)
{
    return Fault{error, nth, "", false};
}

struct InjectedFault {
    Op op;
    Fault fault;
};

// The progress a command reported: none, the render's first and last
// reports only (no layer was checked out), or those around one report per
// layer column.
enum class Progress { None, Ends, EachColumn };

struct FailureCase {
    const char* what;
    PF_Cmd cmd;
    bool basic_suite; // false: the input record has no pica_basicP
    std::vector<InjectedFault> failing;
    std::optional<PF_PixelFormat> format; // what PF_GetPixelFormat reports instead
    PF_Err result;
    int alpha;         // of the output afterwards
    PF_Pixel column1;  // frame 1's column afterwards
    PF_Pixel column2;  // frame 2's column afterwards
    PF_Pixel stored;   // what frame 2's entry holds afterwards
    Progress progress; // what the command reported
    size_t calls;      // host operations the command made, of any kind
    size_t checkins;   // checkin_param calls made
    size_t releases;   // ReleaseSuite calls made
    size_t declared;   // parameters the host accepted
};

// clang-format off
const FailureCase CASES[] = {
    {"About without a basic suite", PF_Cmd_ABOUT, false, {}, {},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, OLD, Progress::None, 0, 0, 0, 0},
    {"Render without a basic suite", PF_Cmd_RENDER, false, {}, {},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, OLD, Progress::None, 0, 0, 0, 0},
    {"About, ANSI suite refused", PF_Cmd_ABOUT, true,
     {{Op::AcquireSuite, Refused(kPFANSISuite)}}, {},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, OLD, Progress::None, 1, 0, 0, 0},
    {"About, every suite refused with another code", PF_Cmd_ABOUT, true,
     {{Op::AcquireSuite, Refused("", OTHER_HOST_ERROR)}}, {},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, OLD, Progress::None, 1, 0, 0, 0},
    {"About, ANSI suite handed out empty", PF_Cmd_ABOUT, true,
     {{Op::AcquireSuite, HandedOutEmpty(kPFANSISuite)}}, {},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, OLD, Progress::None, 2, 0, 1, 0},
    {"Render, world suite refused", PF_Cmd_RENDER, true,
     {{Op::AcquireSuite, Refused(kPFWorldSuite)}}, {},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, BLACK, Progress::Ends, 4, 1, 0, 0},
    {"Render, world suite handed out empty", PF_Cmd_RENDER, true,
     {{Op::AcquireSuite, HandedOutEmpty(kPFWorldSuite)}}, {},
     NOT_SERVED, PATTERN_ALPHA, PATTERN, PATTERN, BLACK, Progress::Ends, 5, 1, 1, 0},
    {"Render, PF_GetPixelFormat", PF_Cmd_RENDER, true,
     {{Op::GetPixelFormat, FailsOnCall(0)}}, {},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, BLACK, Progress::Ends, 6, 1, 1, 0},
    {"Render, fill", PF_Cmd_RENDER, true,
     {{Op::Fill, FailsOnCall(0)}}, {},
     HOST_ERROR, PATTERN_ALPHA, A, BLACK, BLACK, Progress::Ends, 7, 1, 1, 0},
    {"Render, checkout_param", PF_Cmd_RENDER, true,
     {{Op::CheckoutParam, FailsOnCall(0)}}, {},
     HOST_ERROR, OPAQUE, A, BLACK, BLACK, Progress::Ends, 8, 1, 1, 0},
    {"Render, checkout_param and then checkin_param: the first error is kept", PF_Cmd_RENDER, true,
     {{Op::CheckoutParam, FailsOnCall(0)}, {Op::CheckinParam, FailsOnCall(0, OTHER_HOST_ERROR)}}, {},
     HOST_ERROR, OPAQUE, A, BLACK, BLACK, Progress::Ends, 8, 1, 1, 0},
    {"Render, checkin_param", PF_Cmd_RENDER, true,
     {{Op::CheckinParam, FailsOnCall(0)}}, {},
     HOST_ERROR, OPAQUE, A, B, B, Progress::EachColumn, 11, 1, 1, 0},
    {"Render, progress (ignored)", PF_Cmd_RENDER, true,
     {{Op::Progress, FailsOnCall(0)}}, {},
     PF_Err_NONE, OPAQUE, A, B, B, Progress::EachColumn, 11, 1, 1, 0},
    {"Render, a pixel format that names no depth", PF_Cmd_RENDER, true, {}, NO_KNOWN_FORMAT,
     PF_Err_NONE, OPAQUE, BLACK, BLACK, BLACK, Progress::EachColumn, 11, 1, 1, 0},
    {"ParamsSetup, add_param of Footage Layer", PF_Cmd_PARAMS_SETUP, true,
     {{Op::AddParam, FailsOnCall(1)}}, {},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, OLD, Progress::None, 2, 0, 0, 0},
    {"ParamsSetup, add_param of Flush Buffer", PF_Cmd_PARAMS_SETUP, true,
     {{Op::AddParam, FailsOnCall(2)}}, {},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, OLD, Progress::None, 4, 0, 0, 1},
    {"ParamsSetup, add_param of Mode", PF_Cmd_PARAMS_SETUP, true,
     {{Op::AddParam, FailsOnCall(3)}}, {},
     HOST_ERROR, PATTERN_ALPHA, PATTERN, PATTERN, OLD, Progress::None, 6, 0, 0, 2},
};
// clang-format on

void RenderFrame(host::Host& host, int32_t frame, PF_Pixel color)
{
    host.SetLayer(Layer(color));
    host.SetFrame(frame, 1, 24);
    ASSERT_EQ(host.Render(), PF_Err_NONE);
    EXPECT_CONTRACT_KEPT(host);
}

std::vector<std::pair<int32_t, int32_t>> Expected(Progress progress)
{
    std::vector<std::pair<int32_t, int32_t>> reports;
    if (progress == Progress::None) {
        return reports;
    }
    reports.emplace_back(0, 100);
    for (int32_t x = 0; progress == Progress::EachColumn && x < LAYER_COLUMNS; ++x) {
        reports.emplace_back(x, 3); // the output's last column
    }
    reports.emplace_back(100, 100);
    return reports;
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
        host.SetLayer(Layer(B));
        host.SetFrame(2, 1, 24);
        std::strcpy(host.out_data().return_msg, UNTOUCHED_MSG);
        host.out_data().num_params = UNTOUCHED_NUM_PARAMS;

        host.SetBasicSuiteAvailable(c.basic_suite);
        for (const InjectedFault& failing : c.failing) {
            host.faults().Fail(failing.op, failing.fault);
        }
        host.OverridePixelFormat(c.format);
        host.log().Clear();
        EXPECT_EQ(host.Send(c.cmd), c.result);

        // Suites released and check-outs checked in, nothing written outside
        // the output.
        EXPECT_CONTRACT_KEPT(host);
        EXPECT_EQ(host.log().Progress(), Expected(c.progress));
        EXPECT_EQ(host.log().calls().size(), c.calls);
        EXPECT_EQ(host.log().Count(Op::CheckinParam), c.checkins);
        EXPECT_EQ(host.log().Count(Op::ReleaseSuite), c.releases);
        EXPECT_EQ(host.declared_params().size(), c.declared);
        EXPECT_STREQ(host.out_data().return_msg, UNTOUCHED_MSG);
        EXPECT_EQ(host.out_data().num_params, UNTOUCHED_NUM_PARAMS);
        EXPECT_EQ(AlphaAt(host.output(), 1, 1), c.alpha);
        EXPECT_EQ(ColorAt(host.output(), 1, 1), RgbOf(c.column1)) << "drawn for frame 1";
        EXPECT_EQ(ColorAt(host.output(), 2, 1), RgbOf(c.column2)) << "drawn for frame 2";

        host.faults().Clear();
        host.OverridePixelFormat(std::nullopt);
        host.SetBasicSuiteAvailable(true);
        RenderFrame(host, 0, B);
        EXPECT_EQ(ColorAt(host.output(), 2), RgbOf(c.stored)) << "stored for frame 2";
    }
}

} // namespace
