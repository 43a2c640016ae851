// libFuzzer target: runs a sequence of commands, decoded from the input,
// through EntryPointFunc with our host. A crash, a sanitizer report, a broken
// host contract or an impossible result is a finding.
#include "entry_point.h"
#include "frame_table.h"
#include "host.h"
#include "step.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Bounds the work of one input, however many bytes it has left.
constexpr int32_t MAX_STEPS = 8;
constexpr uint8_t OPAQUE8 = PF_MAX_CHAN8;
constexpr uint16_t OPAQUE16 = PF_MAX_CHAN16;

// Set CHROMASTRANDER_FUZZ_TRACE to see each decoded command and its result
// when replaying an input.
bool Tracing()
{
    // The environment is read once, on the first call. Only the variable's presence counts, so an
    // empty value also turns tracing on.
    static const bool tracing = std::getenv("CHROMASTRANDER_FUZZ_TRACE") != nullptr;
    return tracing;
}

// Aborting is what makes libFuzzer treat the input as a crash and keep it. The message goes to
// stderr first, since nothing after the abort runs.
[[noreturn]] void Finding(const fuzz::Step& step, const std::string& what)
{
    std::fprintf(stderr, "finding: %s\n  during: %s\n", what.c_str(), fuzz::Describe(step).c_str());
    std::abort();
}

host::World MakeWorld(const fuzz::WorldShape& shape, host::Depth depth)
{
    if (!shape.pixels) {
        return host::World::WithoutPixels(shape.width, shape.height, depth);
    }
    return host::World(shape.width, shape.height, depth, shape.padding);
}

// Fills the whole layer with one colour. Sixteen-bit values are stored as drawn, including those
// above PF_MAX_CHAN16.
host::World MakeLayer(const fuzz::WorldShape& shape, host::Depth depth, PF_Pixel16 pixel)
{
    host::World layer = MakeWorld(shape, depth);
    if (!shape.pixels) {
        return layer;
    }
    // The casts keep the low byte instead of rescaling: 0x1234 becomes 0x34, so every 8-bit value
    // can be reached.
    const PF_Pixel narrow{static_cast<uint8_t>(pixel.alpha), static_cast<uint8_t>(pixel.red),
                          static_cast<uint8_t>(pixel.green), static_cast<uint8_t>(pixel.blue)};
    for (int32_t y = 0; y < shape.height; ++y) {
        for (int32_t x = 0; x < shape.width; ++x) {
            if (depth == host::Depth::Eight) {
                layer.SetPixel8(x, y, narrow);
            } else {
                layer.SetPixel16(x, y, pixel);
            }
        }
    }
    return layer;
}

// The host is reused for all steps of an input, so each setting is written again here, including
// the absent layer, and old faults are cleared before new ones are added. The log is cleared last,
// so that Check sees only calls made from then on. The frame table is left alone: what earlier
// commands stored there can affect this one.
void Prepare(host::Host& host, const fuzz::Step& step)
{
    host.SetBasicSuiteAvailable(step.basic_suite);
    host.SetTime(step.current_time, step.time_step, step.time_scale);
    host.SetMode(step.mode);
    host.SetOutput(MakeWorld(step.output, step.depth));
    if (step.layer) {
        host.SetLayer(MakeLayer(*step.layer, step.depth, step.layer_pixel));
    } else {
        host.ClearLayer();
    }
    host.OverridePixelFormat(step.unknown_format);
    host.faults().Clear();
    for (const fuzz::InjectedFault& injected : step.faults) {
        host.faults().Fail(injected.op, injected.fault);
    }
    host.log().Clear();
}

// Lists the same six commands as HANDLED_COMMANDS in step.cpp. A command that starts calling the
// host must be added here, or Check reports its first host call as a finding.
bool Handled(PF_Cmd cmd)
{
    return cmd == PF_Cmd_ABOUT || cmd == PF_Cmd_GLOBAL_SETUP || cmd == PF_Cmd_PARAMS_SETUP ||
           cmd == PF_Cmd_RENDER || cmd == PF_Cmd_USER_CHANGED_PARAM ||
           cmd == PF_Cmd_UPDATE_PARAMS_UI;
}

// A command fails only with 516 or with an error the host gave it.
bool PossibleResult(const fuzz::Step& step, PF_Err result)
{
    if (result == PF_Err_NONE) {
        return true;
    }
    // The remaining commands, handled or not, must report success even while faults are injected.
    if (step.cmd != PF_Cmd_ABOUT && step.cmd != PF_Cmd_PARAMS_SETUP && step.cmd != PF_Cmd_RENDER) {
        return false;
    }
    if (result == PF_Err_BAD_CALLBACK_PARAM) {
        return true;
    }
    for (const fuzz::InjectedFault& injected : step.faults) {
        // A null_suite fault also carries a drawn error number, but that number does not excuse a
        // result.
        if (!injected.fault.null_suite && injected.fault.error == result) {
            return true;
        }
    }
    return false;
}

// After a render without errors the whole output is opaque, and columns
// past the last frame number are black.
void CheckRenderedOutput(host::Host& host, const fuzz::Step& step)
{
    host::World& output = host.output();
    // Without pixel memory there is nothing to read back.
    if (!step.output.pixels) {
        return;
    }
    for (int32_t x = 0; x < output.width(); ++x) {
        // Column x shows table entry x, so MAX_FRAME_INDEX itself is still a table column and the
        // first one required to be black is the next.
        const bool past_table = x > MAX_FRAME_INDEX;
        for (int32_t y = 0; y < output.height(); ++y) {
            bool opaque = false;
            bool black = false;
            if (output.depth() == host::Depth::Eight) {
                const PF_Pixel p = output.Pixel8(x, y);
                opaque = p.alpha == OPAQUE8;
                black = p.red == 0 && p.green == 0 && p.blue == 0;
            } else {
                const PF_Pixel16 p = output.Pixel16(x, y);
                opaque = p.alpha == OPAQUE16;
                black = p.red == 0 && p.green == 0 && p.blue == 0;
            }
            if (!opaque) {
                Finding(step, "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") is not opaque after a successful render");
            }
            if (past_table && !black) {
                Finding(step, "column " + std::to_string(x) + " past the table is not black");
            }
        }
    }
}

// Broken host contracts are reported before the result is judged, so a step that has both is
// described by the violation. The output is inspected only after a successful render.
void Check(host::Host& host, const fuzz::Step& step, PF_Err result)
{
    for (const std::string& violation : host.violations()) {
        Finding(step, "host contract broken: " + violation);
    }
    if (!PossibleResult(step, result)) {
        Finding(step, "impossible result " + std::to_string(result));
    }
    if (!Handled(step.cmd) && !host.log().calls().empty()) {
        Finding(step, "an unhandled command called the host");
    }
    if (step.cmd == PF_Cmd_RENDER && result == PF_Err_NONE) {
        CheckRenderedOutput(host, step);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Each input starts from an empty table, so that a finding replays alone.
    ClearFrameColorTable();
    host::Host host(EntryPointFunc);
    // A step may begin with too few bytes to fill it. The provider then returns the lowest value
    // of each range, so the last step is still complete.
    for (int32_t i = 0; i < MAX_STEPS && input.remaining_bytes() > 0; ++i) {
        const fuzz::Step step = fuzz::DecodeStep(input);
        Prepare(host, step);
        PF_UserChangedParamExtra extra{step.param_index};
        // Sending a null extra is one of the cases under test; otherwise the pointer refers to a
        // local that outlives the call.
        const PF_Err result = host.Send(step.cmd, step.extra ? &extra : nullptr);
        // Printed after the command returns and before Check, so a finding still has its trace
        // line, while a crash inside the command leaves the trace ending at the step before.
        if (Tracing()) {
            std::fprintf(stderr, "%s -> %d\n", fuzz::Describe(step).c_str(), result);
        }
        Check(host, step, result);
    }
    return 0;
}
