// The known name that a mistyped one was most likely meant to be, for
// "did you mean" hints.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// The name of `names` fewest edits (a letter added, dropped, changed, or two
// neighbours swapped) away from `typed`, if it is near enough to be a typing
// slip: at most one edit in three letters, and at least one. The first such
// name on a tie; nothing for words of fewer than three letters, which are
// near too many names to tell.
std::optional<std::string> NearestName(std::string_view typed,
                                       const std::vector<std::string>& names);

} // namespace tool
