/*
 * Makes the palette page by putting one JSON object into the built-in template in place of its
 * placeholder. The object joins the facts about the render with the colours of the output's top
 * row, which are packed into bytes and then into Base64 text. Text from outside passes through
 * JsonString, while numbers and the Base64 text go in as they are.
 */
#include "palette_page.h"

#include "json_text.h"
#include "palette_page_template.h"
#include "tool_error.h"

extern "C" {
#include <libavutil/base64.h>
}

#include <algorithm>
#include <climits>

namespace tool {

namespace {

constexpr int BYTE_BITS = 8;
constexpr uint8_t LOW_BYTE = 0xFF;

void AppendChannel(std::vector<uint8_t>& bytes, uint16_t value, host::Depth depth)
{
    // At 16 bits 0x1234 is stored as 0x34, 0x12; at 8 bits the low byte is the whole value.
    bytes.push_back(static_cast<uint8_t>(value & LOW_BYTE));
    if (depth == host::Depth::Sixteen) {
        bytes.push_back(static_cast<uint8_t>(value >> BYTE_BITS));
    }
}

// Red, green and blue of each column of the top row: a byte each at 8 bits,
// two (low byte first) at 16.
std::vector<uint8_t> ColumnColors(const host::World& world)
{
    std::vector<uint8_t> bytes;
    if (world.height() <= 0) {
        return bytes;
    }
    for (int32_t x = 0; x < world.width(); ++x) {
        if (world.depth() == host::Depth::Eight) {
            const PF_Pixel pixel = world.Pixel8(x, 0);
            for (const uint8_t channel : {pixel.red, pixel.green, pixel.blue}) {
                AppendChannel(bytes, channel, world.depth());
            }
        } else {
            const PF_Pixel16 pixel = world.Pixel16(x, 0);
            for (const uint16_t channel : {pixel.red, pixel.green, pixel.blue}) {
                AppendChannel(bytes, channel, world.depth());
            }
        }
    }
    return bytes;
}

// Base64 in the URL's alphabet ("-" and "_" for "+" and "/"), unpadded, so
// that the page holds no "/".
std::string Base64Url(const std::vector<uint8_t>& bytes)
{
    // Base64 makes four characters of three bytes, and FFmpeg takes both sizes as int; half of
    // INT_MAX leaves room for that growth.
    if (bytes.size() > static_cast<size_t>(INT_MAX / 2)) {
        throw ToolError("the palette is too wide for its page");
    }
    const int size = static_cast<int>(bytes.size());
    std::string text(AV_BASE64_SIZE(size), '\0');
    av_base64_encode(text.data(), static_cast<int>(text.size()), bytes.data(), size);
    // AV_BASE64_SIZE counts the closing null, which is cut off here along with anything after it.
    text.resize(text.find('\0'));
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    // The single byte 0xFF is encoded as "/w==" and ends as "_w". For empty text the search gives
    // npos, and adding 1 wraps to 0, so nothing is erased.
    text.erase(text.find_last_not_of('=') + 1);
    return text;
}

std::string Number(std::optional<int64_t> value)
{
    // An absent value becomes JSON's null, which the page can tell from a real 0.
    return value ? std::to_string(*value) : "null";
}

std::string DetailsJson(const PalettePageFacts& facts)
{
    std::string json = "[";
    for (const auto& [name, value] : facts.details) {
        // The text starts as "[" alone, so a size above 1 means that an entry is already there and
        // a comma is due.
        json += (json.size() > 1 ? "," : "") + std::string("[") + JsonString(name) + "," +
                JsonString(value) + "]";
    }
    return json + "]";
}

std::string PlanJson(const PalettePageFacts& facts)
{
    // Both numbers are needed for a plan; without them any keyframes are left out too.
    if (!facts.spread_columns || !facts.spread_frames) {
        return "{}";
    }
    std::string keyframes;
    if (!facts.keyframes.empty()) {
        keyframes = ",\"keyframes\":[";
        for (const int64_t frame : facts.keyframes) {
            keyframes += std::to_string(frame) + ",";
        }
        // Turns the last comma into the closing bracket: "0,12," becomes "0,12]". The check for an
        // empty list above ensures there is such a comma.
        keyframes.back() = ']';
    }
    return "{\"columns\":" + std::to_string(*facts.spread_columns) +
           ",\"frames\":" + std::to_string(*facts.spread_frames) + keyframes + "}";
}

// What the page's script reads: see tools/output/report/palette_math.js.
std::string DataJson(const PalettePageFacts& facts, const host::World& output)
{
    return "{\"title\":" + JsonString(facts.title) + ",\"details\":" + DetailsJson(facts) +
           ",\"depth\":" + std::to_string(static_cast<int>(output.depth())) + ",\"rate\":[" +
           std::to_string(facts.rate.numerator) + "," + std::to_string(facts.rate.denominator) +
           "],\"start\":" + std::to_string(facts.start) +
           ",\"width\":" + std::to_string(std::max(output.width(), 0)) +
           ",\"rendered\":" + std::to_string(facts.rendered) +
           ",\"table\":" + std::to_string(facts.table) + ",\"plan\":" + PlanJson(facts) +
           ",\"flushAt\":" + Number(facts.flush_at) + ",\"colors\":\"" +
           Base64Url(ColumnColors(output)) + "\"}";
}

} // namespace

std::string PalettePage(const PalettePageFacts& facts, const host::World& output)
{
    const std::string_view page = PalettePageTemplate();
    // The template has to hold the placeholder, as both halves of the page are cut around this
    // position; only its first occurrence is replaced.
    const size_t at = page.find(PALETTE_DATA_PLACEHOLDER);
    return std::string(page.substr(0, at)) + DataJson(facts, output) +
           std::string(page.substr(at + PALETTE_DATA_PLACEHOLDER.size()));
}

} // namespace tool
