// Windows speaks UTF-16; the tool speaks UTF-8. Conversions, and the
// system's text for an error code.
#pragma once

#include <cstdint>
#include <string>

namespace tool {

std::string Utf8Of(const std::wstring& wide);
std::wstring WideOf(const std::string& utf8);
// "Access is denied." for ERROR_ACCESS_DENIED, without the line end.
std::string WindowsErrorText(uint32_t code);

} // namespace tool
