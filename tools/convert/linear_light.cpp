/*
 * Samples zimg's sRGB curve once in each direction, so that converting a pixel afterwards is only
 * table lookups. The constructor fills both tables, or throws if zimg fails. Linearize rewrites a
 * layer in place through the decoding table, while Encoded leaves its input alone and builds a new
 * world through the encoding one. Both only read the tables.
 */
#include "linear_light.h"

#include "tool_error.h"
#include "zimg_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tool {

namespace {

constexpr int PLANES = 3;
// One more than 32768, because both ends of the scale have an entry.
constexpr size_t VALUES = size_t{PF_MAX_CHAN16} + 1; // 0..32768
constexpr float WHITE16 = PF_MAX_CHAN16;

// zimg's sRGB curve, one way or the other, at each of the 16-bit values
// 0..32768 taken as 0..1.
std::vector<float> Evaluate(zimg_transfer_characteristics_e from,
                            zimg_transfer_characteristics_e to)
{
    zimg_image_format source = FloatRgbRow(static_cast<unsigned>(VALUES));
    source.transfer_characteristics = from;
    // Source and target differ in nothing but the transfer curve, so the graph's output is the
    // curve itself, value for value.
    zimg_image_format target = source;
    target.transfer_characteristics = to;
    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    params.cpu_type = ZIMG_CPU_NONE; // the same tables at every level
    const ZimgGraphPtr graph(zimg_filter_graph_build(&source, &target, &params));
    if (!graph) {
        throw ToolError("cannot make the sRGB curve's table: " + ZimgFailure());
    }
    const size_t stride = AlignedStride(VALUES * sizeof(float));
    const AlignedBuffer input = AllocateAligned(stride);
    const AlignedBuffer output = AllocateAligned(stride * PLANES);
    for (size_t i = 0; i < VALUES; ++i) {
        // Entry i holds i / 32768, so 16384 is sampled at exactly 0.5.
        const float value = static_cast<float>(i) / WHITE16;
        std::memcpy(input.get() + i * sizeof(float), &value, sizeof value);
    }
    zimg_image_buffer_const in{};
    in.version = ZIMG_API_VERSION;
    zimg_image_buffer out{};
    out.version = ZIMG_API_VERSION;
    for (int i = 0; i < PLANES; ++i) {
        // The three input planes share one ramp, as they are only read; each output plane needs
        // its own memory. ZIMG_BUFFER_MAX marks the buffers as whole images rather than rings of
        // lines.
        in.plane[i] = {input.get(), static_cast<ptrdiff_t>(stride), ZIMG_BUFFER_MAX};
        out.plane[i] = {output.get() + static_cast<size_t>(i) * stride,
                        static_cast<ptrdiff_t>(stride), ZIMG_BUFFER_MAX};
    }
    const AlignedBuffer scratch = ScratchFor(*graph);
    if (zimg_filter_graph_process(graph.get(), &in, &out, scratch.get(), nullptr, nullptr, nullptr,
                                  nullptr) != ZIMG_ERROR_SUCCESS) {
        throw ToolError("cannot make the sRGB curve's table: " + ZimgFailure());
    }
    std::vector<float> values(VALUES);
    // Equal inputs through the same curve give three equal planes, so the first is enough.
    std::memcpy(values.data(), output.get(), VALUES * sizeof(float));
    return values;
}

// 0..1 on a scale of `white`, rounded to nearest.
uint16_t OnScale(float value, unsigned white)
{
    // Clamping first keeps the result within 0..`white`, and so within 16 bits. Halves round up:
    // 0.5 on a scale of 255 is 127.5, which becomes 128.
    return static_cast<uint16_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * white));
}

} // namespace

LinearLight::LinearLight()
{
    const std::vector<float> decoded = Evaluate(ZIMG_TRANSFER_IEC_61966_2_1, ZIMG_TRANSFER_LINEAR);
    decoded_.reserve(VALUES);
    for (const float value : decoded) {
        decoded_.push_back(OnScale(value, PF_MAX_CHAN16));
    }
    // Kept as floats, unlike the decoded levels, because the scale to round to (255 or 32768) is
    // known only when Encoded is called; rounding here as well would round twice.
    encoded_ = Evaluate(ZIMG_TRANSFER_LINEAR, ZIMG_TRANSFER_IEC_61966_2_1);
}

void LinearLight::Linearize(host::World& layer) const
{
    const auto decode = [this](uint16_t value) {
        // A 16-bit channel can hold up to 65535 but the table ends at 32768, so anything above
        // reads the entry for white.
        return decoded_[std::min<size_t>(value, PF_MAX_CHAN16)];
    };
    for (int32_t y = 0; y < layer.height(); ++y) {
        const std::span<uint8_t> row = layer.Row(y);
        // x counts bytes, not pixels, and the bound keeps the last read and write inside the row.
        for (size_t x = 0; x + sizeof(PF_Pixel16) <= row.size(); x += sizeof(PF_Pixel16)) {
            PF_Pixel16 pixel;
            std::memcpy(&pixel, row.data() + x, sizeof pixel);
            pixel.red = decode(pixel.red);
            pixel.green = decode(pixel.green);
            pixel.blue = decode(pixel.blue);
            std::memcpy(row.data() + x, &pixel, sizeof pixel);
        }
    }
}

host::World LinearLight::Encoded(const host::World& linear, host::Depth depth) const
{
    host::World encoded(linear.width(), linear.height(), depth);
    const bool eight = depth == host::Depth::Eight;
    const unsigned white = eight ? PF_MAX_CHAN8 : PF_MAX_CHAN16;
    const auto encode = [this, white](uint16_t value) {
        return OnScale(encoded_[std::min<size_t>(value, PF_MAX_CHAN16)], white);
    };
    for (int32_t y = 0; y < linear.height(); ++y) {
        const uint8_t* source = linear.Row(y).data();
        uint8_t* target = encoded.Row(y).data();
        // The source always advances by a 16-bit pixel; the target advances in the branches below,
        // by the size of the pixel written.
        for (int32_t x = 0; x < linear.width(); ++x, source += sizeof(PF_Pixel16)) {
            PF_Pixel16 pixel;
            std::memcpy(&pixel, source, sizeof pixel);
            // Alpha is rescaled without the curve, as it is not light: 16384 becomes 128 at 8
            // bits, and at 16 bits each value up to 32768 comes back unchanged.
            const uint16_t alpha = OnScale(static_cast<float>(pixel.alpha) / WHITE16, white);
            if (eight) {
                // With `white` at 255 no value exceeds 255, so the narrowing casts lose nothing.
                const PF_Pixel out{static_cast<uint8_t>(alpha),
                                   static_cast<uint8_t>(encode(pixel.red)),
                                   static_cast<uint8_t>(encode(pixel.green)),
                                   static_cast<uint8_t>(encode(pixel.blue))};
                std::memcpy(target, &out, sizeof out);
                target += sizeof out;
            } else {
                const PF_Pixel16 out{alpha, encode(pixel.red), encode(pixel.green),
                                     encode(pixel.blue)};
                std::memcpy(target, &out, sizeof out);
                target += sizeof out;
            }
        }
    }
    return encoded;
}

} // namespace tool
