/*
 * Reads whole numbers strictly, the entire text or nothing. The overload with a minimum builds on
 * the plain one and replaces its complaint with one that names the minimum.
 */
#include "whole_number.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace tool {

int64_t ParseWholeNumber(std::string_view text)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // std::from_chars itself refuses a plus sign or leading space but accepts a minus, hence the
    // check for it; `stop` short of `end` catches trailing text, as in "12x".
    if (text.empty() || text.front() == '-' || error != std::errc{} || stop != end) {
        throw std::invalid_argument("not a whole number");
    }
    return value;
}

int64_t ParseWholeNumber(std::string_view text, int64_t minimum)
{
    const std::string expected =
        "expected a whole number of " + std::to_string(minimum) + " or more";
    int64_t value = 0;
    try {
        value = ParseWholeNumber(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(expected);
    }
    if (value < minimum) {
        throw std::invalid_argument(expected);
    }
    return value;
}

} // namespace tool
