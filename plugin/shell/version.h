// Version and flags as the code reports them; defined once in the resource
// header so that the descriptor resource carries the same values.
#pragma once

#include "host_interface.h"
#include "plugin_info.h"

#include <cstdint>

enum : int32_t {
    MAJOR_VERSION = PLUGIN_MAJOR_VERSION, // shown in the About text
    MINOR_VERSION = PLUGIN_MINOR_VERSION
};

inline constexpr uint32_t PACKED_VERSION = PLUGIN_VERSION;
inline constexpr PF_OutFlags GLOBAL_OUT_FLAGS = PLUGIN_GLOBAL_FLAGS;

static_assert(PACKED_VERSION == 0x00080001, "the host reads version 1.0.0, build 1");
static_assert(GLOBAL_OUT_FLAGS == PF_OutFlag_DEEP_COLOR_AWARE,
              "the only capability is 16 bits per channel");
