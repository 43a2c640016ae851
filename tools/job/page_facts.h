// What the palette page says about a render: the footage, its frames and
// rate, the palette's size, mode and depth, the program's version, and how
// the columns were lent their frames. A choice of the render that shows in
// the palette is one line of the page's header.
#pragma once

#include "footage.h"
#include "frame_size.h"
#include "palette_page.h"
#include "render_options.h"
#include "render_plan.h"

namespace tool {

// `rendered`: the columns rendered (the frames, without --columns); `size`:
// the palette's.
PalettePageFacts PageFacts(const FootageInfo& info, const RenderOptions& options,
                           const RenderPlan& plan, int64_t rendered, FrameSize size);

} // namespace tool
