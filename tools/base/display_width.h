// How wide UTF-8 text shows on a terminal, in columns: a letter outside
// ASCII takes one column however many bytes it has, a combining accent
// none, and the wide letters of East Asian scripts two.
#pragma once

#include <cstddef>
#include <string_view>

namespace tool {

// Bytes that are not UTF-8 count a column each.
size_t DisplayWidth(std::string_view utf8);

// The most of `utf8` from its start, in whole letters (with the marks that
// follow them), that shows in `columns` columns.
std::string_view FittedToWidth(std::string_view utf8, size_t columns);

} // namespace tool
