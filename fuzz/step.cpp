/*
 * Turns fuzz bytes into one command with its host settings, worlds and faults, and prints such a
 * command as text. DecodeStep passes a single provider through the helpers, so the sequence of
 * draws is the input format: adding, removing or moving one changes what existing inputs mean.
 * Depth is drawn before the worlds because their padding depends on it. World sizes are cut to a
 * memory bound before they leave the decoder.
 */
#include "step.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace fuzz {

namespace {

// Images with pixel memory: at most this many columns, and at most this many
// pixels, so that 40000 x 2 or 300 x 300 are the largest.
constexpr int32_t MAX_COLUMNS = 40000;
// Dividing by 300 gives 300 rows, so a square of 300 x 300 uses the budget exactly.
constexpr int32_t MAX_PIXELS = 90000;
constexpr int32_t MAX_ROWS = MAX_PIXELS / 300;
constexpr int32_t MAX_LAYER_COLUMNS = 512;
constexpr int32_t MAX_PADDING = 64;
constexpr int32_t MAX_FAULTS = 3;
constexpr int32_t MAX_NTH_CALL = 4;
// A fault must fail: an injected 0 would skip the work yet report success.
constexpr PF_Err ERROR_FOR_ZERO = 1;

// Render comes first because a provider with no bytes left picks element 0, so an exhausted input
// decodes to a render.
constexpr PF_Cmd HANDLED_COMMANDS[] = {PF_Cmd_RENDER,
                                       PF_Cmd_ABOUT,
                                       PF_Cmd_GLOBAL_SETUP,
                                       PF_Cmd_PARAMS_SETUP,
                                       PF_Cmd_USER_CHANGED_PARAM,
                                       PF_Cmd_UPDATE_PARAMS_UI};
// The extremes reach the host unchanged only in an output without pixels; with pixels, INT32_MAX
// columns are cut to 40000.
constexpr int32_t EDGE_SIZES[] = {INT32_MIN, -1, 0, 1, 2, 30000, 30001, 30002, 40000, INT32_MAX};
// Times and steps: the usual ones first, then the 32-bit limits.
constexpr int32_t EDGE_TIMES[] = {
    0, 1, 100, 1001, -1, 2, INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX,
};
constexpr int32_t EDGE_VALUES[] = {1, 2, 0, 3, -1, 4, INT32_MIN, INT32_MAX};
constexpr host::Op FAILING_OPS[] = {
    host::Op::AcquireSuite, host::Op::GetPixelFormat, host::Op::Fill,    host::Op::CheckoutParam,
    host::Op::CheckinParam, host::Op::AddParam,       host::Op::Progress};
const char* const SUITES[] = {"", kPFWorldSuite, kPFANSISuite};

// Mostly an interesting value, sometimes any 32-bit one.
template <size_t N> int32_t DecodeInt32(FuzzedDataProvider& input, const int32_t (&edges)[N])
{
    if (input.ConsumeBool()) {
        return input.ConsumeIntegral<int32_t>();
    }
    return input.PickValueInArray(edges);
}

// Sizes come from three sources: small ones that fit the memory bound as drawn, listed edges, and
// any 32-bit value, negative ones included.
int32_t DecodeSize(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange<int32_t>(0, 2)) {
    case 0:
        return input.ConsumeIntegralInRange<int32_t>(0, 300);
    case 1:
        return input.PickValueInArray(EDGE_SIZES);
    default:
        return input.ConsumeIntegral<int32_t>();
    }
}

// Sixteen-bit rows stay aligned to the channel size, as every host's are.
int32_t DecodePadding(FuzzedDataProvider& input, host::Depth depth)
{
    const int32_t padding = input.ConsumeIntegralInRange<int32_t>(0, MAX_PADDING);
    // Clearing the lowest bit rounds an odd padding down, so 63 becomes 62.
    return depth == host::Depth::Sixteen ? padding & ~1 : padding;
}

// These are upper limits only: zero and negative sizes pass through, and a world without pixels
// keeps whatever was drawn.
WorldShape WithBoundedMemory(WorldShape shape)
{
    if (!shape.pixels) {
        return shape;
    }
    shape.width = std::min(shape.width, MAX_COLUMNS);
    // Up to 300 columns the row limit is 300; beyond that it is the pixel budget divided by the
    // width, so 301 columns allow 299 rows and 40000 allow 2. The comparison also keeps zero and
    // negative widths away from the division.
    const int32_t rows = shape.width > MAX_PIXELS / MAX_ROWS ? MAX_PIXELS / shape.width : MAX_ROWS;
    shape.height = std::min(shape.height, rows);
    return shape;
}

WorldShape DecodeShape(FuzzedDataProvider& input, host::Depth depth, bool pixels)
{
    WorldShape shape;
    shape.pixels = pixels;
    shape.width = DecodeSize(input);
    shape.height = DecodeSize(input);
    shape.padding = pixels ? DecodePadding(input, depth) : 0;
    return WithBoundedMemory(shape);
}

// A layer is sampled column by column, with a progress report for each, so
// its width is held to what keeps a run fast. The wide cases belong to the
// output, whose columns are the table's entries.
std::optional<WorldShape> DecodeLayer(FuzzedDataProvider& input, host::Depth depth)
{
    std::optional<WorldShape> layer;
    switch (input.ConsumeIntegralInRange<int32_t>(0, 2)) {
    case 0:
        layer = DecodeShape(input, depth, true);
        break;
    case 1:
        layer = DecodeShape(input, depth, false);
        break;
    default:
        return std::nullopt;
    }
    // The trim follows the memory bound and does not give rows back: a drawn 40000 x 300 layer
    // with pixels becomes 40000 x 2, then 512 x 2. Layers without pixels are trimmed too, because
    // their columns are still visited one by one.
    layer->width = std::min(layer->width, MAX_LAYER_COLUMNS);
    return layer;
}

std::optional<PF_PixelFormat> DecodeUnknownFormat(FuzzedDataProvider& input)
{
    if (!input.ConsumeBool()) {
        return std::nullopt;
    }
    const auto format = input.ConsumeIntegral<PF_PixelFormat>();
    // A known format is dropped rather than passed on, since it could contradict the depth the
    // worlds are built with.
    if (format == PF_PixelFormat_ARGB32 || format == PF_PixelFormat_ARGB64) {
        return std::nullopt;
    }
    return format;
}

InjectedFault DecodeFault(FuzzedDataProvider& input)
{
    InjectedFault injected;
    injected.op = input.PickValueInArray(FAILING_OPS);
    injected.fault.error = input.ConsumeIntegral<PF_Err>();
    if (injected.fault.error == PF_Err_NONE) {
        injected.fault.error = ERROR_FOR_ZERO;
    }
    // Zero means every call; 1 to 4 pick a single call.
    injected.fault.nth = input.ConsumeIntegralInRange<int32_t>(0, MAX_NTH_CALL);
    // Only this operation draws a suite and the null_suite flag. For the others both keep their
    // defaults and no bytes are used.
    if (injected.op == host::Op::AcquireSuite) {
        injected.fault.suite = input.PickValueInArray(SUITES);
        injected.fault.null_suite = input.ConsumeBool();
    }
    return injected;
}

PF_Cmd DecodeCommand(FuzzedDataProvider& input)
{
    // One of the four values leads to an arbitrary command number, which may still happen to be a
    // handled one.
    if (input.ConsumeIntegralInRange<int32_t>(0, 3) == 3) {
        return input.ConsumeIntegral<PF_Cmd>();
    }
    return input.PickValueInArray(HANDLED_COMMANDS);
}

} // namespace

Step DecodeStep(FuzzedDataProvider& input)
{
    Step step;
    step.cmd = DecodeCommand(input);
    step.basic_suite = !input.ConsumeBool();
    step.current_time = DecodeInt32(input, EDGE_TIMES);
    step.time_step = DecodeInt32(input, EDGE_TIMES);
    step.time_scale = input.ConsumeIntegral<uint32_t>();
    step.mode = DecodeInt32(input, EDGE_VALUES);
    step.extra = !input.ConsumeBool();
    step.param_index = DecodeInt32(input, EDGE_VALUES);
    step.depth = input.ConsumeBool() ? host::Depth::Sixteen : host::Depth::Eight;
    step.output = DecodeShape(input, step.depth, !input.ConsumeBool());
    step.layer = DecodeLayer(input, step.depth);
    // Braces fix the order of the four draws from left to right; as function arguments their order
    // would be unspecified and could differ between compilers.
    step.layer_pixel =
        PF_Pixel16{input.ConsumeIntegral<uint16_t>(), input.ConsumeIntegral<uint16_t>(),
                   input.ConsumeIntegral<uint16_t>(), input.ConsumeIntegral<uint16_t>()};
    step.unknown_format = DecodeUnknownFormat(input);
    // Faults are drawn independently, so two of them may name the same operation.
    const int32_t faults = input.ConsumeIntegralInRange<int32_t>(0, MAX_FAULTS);
    for (int32_t i = 0; i < faults; ++i) {
        step.faults.push_back(DecodeFault(input));
    }
    return step;
}

namespace {

std::ostream& operator<<(std::ostream& out, const WorldShape& shape)
{
    out << shape.width << "x" << shape.height;
    if (!shape.pixels) {
        return out << " (data null)";
    }
    return out << "+" << shape.padding;
}

} // namespace

// Gives the one-line text used by both findings and traces. The layer's pixel value is not part of
// it.
std::string Describe(const Step& step)
{
    std::ostringstream out;
    out << "command " << step.cmd << (step.basic_suite ? "" : ", no basic suite") << ", time "
        << step.current_time << " step " << step.time_step << " scale " << step.time_scale
        << ", mode " << step.mode << ", extra ";
    if (step.extra) {
        out << "param_index " << step.param_index;
    } else {
        out << "null";
    }
    // The enumerator's own number is printed as the bit depth.
    out << ", " << static_cast<int>(step.depth) << "-bit output " << step.output << ", layer ";
    if (step.layer) {
        out << *step.layer;
    } else {
        out << "none";
    }
    if (step.unknown_format) {
        out << ", pixel format reported as " << *step.unknown_format;
    }
    for (const InjectedFault& injected : step.faults) {
        out << ", " << host::OpName(injected.op);
        if (!injected.fault.suite.empty()) {
            out << " of " << injected.fault.suite;
        }
        // A fault that hands out no suite prints no error number, although one was drawn for it.
        out << (injected.fault.null_suite ? " hands out no suite" : " fails with ")
            << (injected.fault.null_suite ? "" : std::to_string(injected.fault.error));
        out << (injected.fault.nth == 0 ? " on every call"
                                        : " on call " + std::to_string(injected.fault.nth));
    }
    return out.str();
}

} // namespace fuzz
