// Whole numbers as written on the command line.
#pragma once

#include <cstdint>
#include <string_view>

namespace tool {

// Decimal digits alone, "0" to "9223372036854775807"; throws
// std::invalid_argument for anything else (signs, spaces, overflow).
int64_t ParseWholeNumber(std::string_view text);

// The same, at least `minimum`; the complaint says so.
int64_t ParseWholeNumber(std::string_view text, int64_t minimum);

} // namespace tool
