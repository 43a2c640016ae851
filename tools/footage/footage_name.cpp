#include "footage_name.h"

#include "footage_path.h"
#include "image_sequence.h"
#include "path_text.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace tool {

namespace {

// What stands between the words of a file name and its number field.
constexpr std::string_view SEPARATORS = "_-. ";
// A name for a sequence of nothing but numbers, with no folder to name it.
constexpr const char* UNNAMED_SEQUENCE = "sequence";

std::string_view TrimStart(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(SEPARATORS), text.size()));
    return text;
}

std::string_view TrimEnd(std::string_view text)
{
    const size_t last = text.find_last_not_of(SEPARATORS);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// The name's text before the number field and after it, less the
// extension, joined by the separator that followed the first part.
std::string SequenceName(const NumberedName& parts)
{
    const std::string_view suffix = parts.suffix;
    const std::string_view before = TrimEnd(parts.prefix);
    const std::string_view after = TrimStart(suffix.substr(0, suffix.rfind('.')));
    if (before.empty() || after.empty()) {
        return std::string(before) + std::string(after);
    }
    return std::string(before) + parts.prefix[before.size()] + std::string(after);
}

} // namespace

std::string FootageName(const std::string& footage)
{
    const std::filesystem::path path = PathOf(LocalFootagePath(footage));
    const std::string file = TextOf(path.filename());
    const std::optional<NumberedName> parts = SplitPattern(file);
    if (!parts) {
        return TextOf(path.stem());
    }
    std::string name = SequenceName(*parts);
    if (name.empty()) {
        name = TextOf(path.parent_path().filename());
    }
    return name.empty() || name == "." || name == ".." ? UNNAMED_SEQUENCE : name;
}

} // namespace tool
