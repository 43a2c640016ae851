// The palette page as built into the program: its markup with its style and
// script inlined (tools/output/report/), holding the placeholder
// @PALETTE_DATA@ where the palette's data goes.
#pragma once

#include <string_view>

namespace tool {

inline constexpr std::string_view PALETTE_DATA_PLACEHOLDER = "@PALETTE_DATA@";

std::string_view PalettePageTemplate();

} // namespace tool
