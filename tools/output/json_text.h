// Text as a JSON string that may sit inside an HTML page's script element:
// besides quotes, backslashes and control characters, "<", ">", "&" and "/"
// are escaped, so that no "</script>" or "//" can appear in it.
#pragma once

#include <string>
#include <string_view>

namespace tool {

// `text` in double quotes, escaped; its bytes are otherwise kept as they are.
std::string JsonString(std::string_view text);

} // namespace tool
