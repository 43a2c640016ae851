// One command of a fuzzing run, decoded from the fuzzer's bytes: the command
// code and everything the host is made to show or do while it runs.
#pragma once

#include "host_interface.h"

#include "call_log.h"
#include "fault_plan.h"
#include "world.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <optional>
#include <string>
#include <vector>

namespace fuzz {

// The size of an image lent by the host, and whether it has pixel memory.
// Sizes with memory are capped so that one input stays small and fast.
struct WorldShape {
    int32_t width = 0;
    int32_t height = 0;
    int32_t padding = 0; // bytes at the end of every row
    bool pixels = true;  // false: lent with data null
};

struct InjectedFault {
    host::Op op = host::Op::Fill;
    host::Fault fault;
};

struct Step {
    PF_Cmd cmd = PF_Cmd_ABOUT;
    bool basic_suite = true;
    int32_t current_time = 0;
    int32_t time_step = 1;
    uint32_t time_scale = 24;
    int32_t mode = 1;
    bool extra = true;       // false: the extra pointer is null
    int32_t param_index = 0; // of the user-changed-parameter extra record
    host::Depth depth = host::Depth::Eight;
    WorldShape output;
    std::optional<WorldShape> layer; // none: the layer parameter holds no image
    PF_Pixel16 layer_pixel{};        // every layer pixel; 8-bit layers keep the low bytes
    // What PF_GetPixelFormat reports instead of the output's own format:
    // only codes that name no format, since a host that reports the other
    // depth for existing pixel memory lies about the memory it lends.
    std::optional<PF_PixelFormat> unknown_format;
    std::vector<InjectedFault> faults;
};

Step DecodeStep(FuzzedDataProvider& input);

// The step on one line, for reading a finding.
std::string Describe(const Step& step);

} // namespace fuzz
