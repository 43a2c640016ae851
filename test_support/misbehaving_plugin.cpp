// Stand-in modules that fail in one chosen way, to see how the render tool
// reports a plug-in at fault. Built once per fault, chosen at compile time:
//   FAULT_RENDER_ERROR   a render command from frame 2 on returns error 7
//   FAULT_UNRELEASED     every render keeps the world suite it acquires
//   FAULT_EIGHT_BIT_ONLY global setup declares no 16-bit support
//   FAULT_TELLS_DURATION the render of frame 2 fails with the layer's duration
//                        in frames (total_time / time_step) as its error
//                        code, so that a test can read what the host told it
//   FAULT_KILLED_AT_30_FPS a render of footage of 30 frames a second kills the
//                        process, as the system kills one that runs out of
//                        memory
//   FAULT_SLOW           every render takes a while, so that a run of many
//                        frames lasts until it is stopped
// Otherwise each command succeeds and draws nothing.
#include "host_interface.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace {

constexpr PF_Err RENDER_ERROR = 7;
constexpr int32_t FAILING_FRAME = 2;
constexpr int32_t KILLING_RATE = 30;
constexpr auto SLOW_RENDER = std::chrono::milliseconds(20);

PF_Err GlobalSetup(PF_OutData* out_data)
{
#if defined(FAULT_EIGHT_BIT_ONLY)
    out_data->out_flags = 0;
#else
    out_data->out_flags = PF_OutFlag_DEEP_COLOR_AWARE;
#endif
    return PF_Err_NONE;
}

PF_Err Render([[maybe_unused]] PF_InData* in_data)
{
#if defined(FAULT_RENDER_ERROR)
    if (in_data->time_step != 0 && in_data->current_time / in_data->time_step >= FAILING_FRAME) {
        return RENDER_ERROR;
    }
#elif defined(FAULT_TELLS_DURATION)
    if (in_data->time_step != 0 && in_data->current_time / in_data->time_step == FAILING_FRAME) {
        return in_data->total_time / in_data->time_step;
    }
#elif defined(FAULT_KILLED_AT_30_FPS)
    if (int64_t{in_data->time_scale} == int64_t{KILLING_RATE} * in_data->time_step) {
        std::raise(SIGKILL);
    }
#elif defined(FAULT_SLOW)
    std::this_thread::sleep_for(SLOW_RENDER);
#elif defined(FAULT_UNRELEASED)
    const void* suite = nullptr;
    return in_data->pica_basicP->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &suite);
#endif
    return PF_Err_NONE;
}

} // namespace

extern "C" PF_EXPORT PF_Err PF_CALLBACK EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                       PF_OutData* out_data,
                                                       PF_ParamDef* /*params*/[],
                                                       PF_LayerDef* /*output*/, void* /*extra*/)
{
    switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP:
        return GlobalSetup(out_data);
    case PF_Cmd_RENDER:
        return Render(in_data);
    default:
        return PF_Err_NONE;
    }
}
