/*
 * Turns a crop rectangle into text and back. ParseCropRect cuts its text at the x and the two
 * pluses and puts each piece through ParsePart, so a malformed number gets the same message as a
 * missing mark.
 */
#include "crop_rect.h"

#include "whole_number.h"

#include <climits>
#include <stdexcept>

namespace tool {

namespace {

constexpr const char* EXPECTED = "expected WIDTHxHEIGHT+X+Y, e.g. 1920x800+0+140";

int32_t ParsePart(std::string_view digits)
{
    int64_t value = 0;
    try {
        value = ParseWholeNumber(digits);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(EXPECTED);
    }
    if (value > INT32_MAX) {
        throw std::invalid_argument("larger than any picture");
    }
    return static_cast<int32_t>(value);
}

} // namespace

std::string CropRect::Text() const
{
    return Size().Text() + "+" + std::to_string(x) + "+" + std::to_string(y);
}

CropRect ParseCropRect(std::string_view text)
{
    const size_t cross = text.find_first_of("xX");
    const size_t first_plus = text.find('+');
    const size_t second_plus =
        first_plus == std::string_view::npos ? first_plus : text.find('+', first_plus + 1);
    // Without a first plus there is no second, so two tests cover a missing mark; the third keeps
    // the height's length below from wrapping round.
    if (cross == std::string_view::npos || second_plus == std::string_view::npos ||
        cross > first_plus) {
        throw std::invalid_argument(EXPECTED);
    }
    CropRect rect;
    // In "1920x800+0+140" the marks stand at 4, 8 and 10, so the height is the 3 characters from
    // 5.
    rect.width = ParsePart(text.substr(0, cross));
    rect.height = ParsePart(text.substr(cross + 1, first_plus - cross - 1));
    rect.x = ParsePart(text.substr(first_plus + 1, second_plus - first_plus - 1));
    rect.y = ParsePart(text.substr(second_plus + 1));
    if (rect.width == 0 || rect.height == 0) {
        throw std::invalid_argument("width and height must be at least 1");
    }
    return rect;
}

} // namespace tool
