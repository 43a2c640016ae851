// What --verbose says before a render: the plug-in and its parameters, the
// footage, the time the effect is told, the palette's mode and depth, and
// what is done to the footage's light.
#pragma once

#include "effect_instance.h"
#include "footage.h"
#include "render_options.h"
#include "render_plan.h"

namespace tool {

void Describe(EffectInstance& effect, const FootageInfo& info, const RenderOptions& options,
              const RenderPlan& plan);

} // namespace tool
