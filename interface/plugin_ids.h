// Parameter indices and popup values shared by parameter setup, render and
// flush. Each declared parameter's id equals its index.
#pragma once

#include <cstdint>

enum : int32_t {
    PARAM_INPUT = 0,         // the layer the effect is applied to (host-supplied)
    PARAM_FOOTAGE_LAYER = 1, // "Footage Layer": the layer that is averaged
    PARAM_FLUSH_BUFFER = 2,  // "Flush Buffer": empties the frame colour table
    PARAM_MODE = 3,          // "Mode": Color or Luminance
    PARAM_COUNT = 4          // parameters, the input layer included
};

enum : int32_t {
    MODE_COLOR = 1,    // stripes in their recorded colour (default)
    MODE_LUMINANCE = 2 // stripes as a grey of the colour's lightness
};
