/*
 * Builds a quoted JSON string in one pass over the bytes: each is tried against the two-character
 * escapes, then against the hexadecimal rule, and is otherwise copied.
 */
#include "json_text.h"

#include <array>
#include <cstdio>

namespace tool {

namespace {

constexpr unsigned char FIRST_PRINTABLE = 0x20;

// The escape that stands for `c` in a JSON string, or none.
std::string_view ShortEscape(char c)
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '/':
        return "\\/";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return {};
    }
}

bool NeedsUnicodeEscape(char c)
{
    // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed, and
    // would be escaped as if it were a control character.
    return static_cast<unsigned char>(c) < FIRST_PRINTABLE || c == '<' || c == '>' || c == '&';
}

} // namespace

std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    json.reserve(text.size() + 2);
    for (const char c : text) {
        if (const std::string_view escape = ShortEscape(c); !escape.empty()) {
            json += escape;
        } else if (NeedsUnicodeEscape(c)) {
            std::array<char, 7> code{};
            std::snprintf(code.data(), code.size(), "\\u%04x", static_cast<unsigned char>(c));
            json += code.data();
        } else {
            json += c;
        }
    }
    json += '"';
    return json;
}

} // namespace tool
