#include "nearest_name.h"

#include <algorithm>
#include <numeric>

namespace tool {

namespace {

constexpr size_t LETTERS_PER_EDIT = 3;
constexpr size_t SHORTEST_WORD = 3;

// Edits from a to b: insertions, deletions, substitutions and swaps of two
// neighbouring letters (the optimal string alignment distance).
size_t EditDistance(std::string_view a, std::string_view b)
{
    // rows[i % 3][j]: edits from a's first i letters to b's first j.
    std::vector<std::vector<size_t>> rows(3, std::vector<size_t>(b.size() + 1));
    std::iota(rows[0].begin(), rows[0].end(), size_t{0});
    for (size_t i = 1; i <= a.size(); ++i) {
        std::vector<size_t>& row = rows[i % 3];
        const std::vector<size_t>& above = rows[(i - 1) % 3];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                row[j] = std::min(row[j], rows[(i - 2) % 3][j - 2] + 1);
            }
        }
    }
    return rows[a.size() % 3][b.size()];
}

} // namespace

std::optional<std::string> NearestName(std::string_view typed,
                                       const std::vector<std::string>& names)
{
    if (typed.size() < SHORTEST_WORD) {
        return std::nullopt;
    }
    const size_t allowed = std::max<size_t>(1, typed.size() / LETTERS_PER_EDIT);
    std::optional<std::string> nearest;
    size_t fewest = allowed + 1;
    for (const std::string& name : names) {
        const size_t edits = EditDistance(typed, name);
        if (edits < fewest) {
            fewest = edits;
            nearest = name;
        }
    }
    return nearest;
}

} // namespace tool
