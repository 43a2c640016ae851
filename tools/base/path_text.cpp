/*
 * Passes UTF-8 through char8_t strings, which std::filesystem::path takes as UTF-8 whatever the
 * system's narrow encoding.
 */
#include "path_text.h"

namespace tool {

std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOf(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace tool
