#include "hlg_display_light.h"

#include "gamut_mapping.h"
#include "hdr_signal.h"
#include "tool_error.h"
#include "zimg_support.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tool {

namespace {

constexpr int PLANES = 3;
constexpr unsigned SIGNAL_BITS = 16;
constexpr unsigned CODES = 1U << SIGNAL_BITS;
constexpr unsigned FLOAT_BITS = 32;

// BT.2100's OOTF gain Y^(γ-1) of a luminance, times the scaling of the
// display's peak to reference white's 1.0.
double OotfGain(double luminance)
{
    return HlgDisplayLight::DISPLAY_PEAK * std::pow(luminance, HlgDisplayLight::SYSTEM_GAMMA - 1.0);
}

// One row through a zimg graph, exactly evaluated: each plane of `source`
// holds `source_bytes` a row, each of the result floats.
std::vector<std::vector<float>> ConvertRow(const zimg_image_format& source,
                                           const zimg_image_format& target,
                                           const std::array<const void*, PLANES>& planes,
                                           size_t source_bytes)
{
    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    params.cpu_type = ZIMG_CPU_AUTO_64B;
    params.nominal_peak_luminance = HDR_PEAK; // the display's peak is 1.0
    const ZimgGraphPtr graph(zimg_filter_graph_build(&source, &target, &params));
    if (!graph) {
        throw ToolError("cannot tone-map HLG frames to SDR: " + ZimgFailure());
    }
    const AlignedBuffer scratch = ScratchFor(*graph);
    const size_t source_stride = AlignedStride(source_bytes);
    const size_t target_stride = AlignedStride(target.width * sizeof(float));
    const AlignedBuffer in = AllocateAligned(source_stride * PLANES);
    const AlignedBuffer out = AllocateAligned(target_stride * PLANES);
    zimg_image_buffer_const from{};
    from.version = ZIMG_API_VERSION;
    zimg_image_buffer to{};
    to.version = ZIMG_API_VERSION;
    for (size_t i = 0; i < PLANES; ++i) {
        std::memcpy(in.get() + i * source_stride, planes[i], source_bytes);
        from.plane[i] = {in.get() + i * source_stride, static_cast<ptrdiff_t>(source_stride),
                         ZIMG_BUFFER_MAX};
        to.plane[i] = {out.get() + i * target_stride, static_cast<ptrdiff_t>(target_stride),
                       ZIMG_BUFFER_MAX};
    }
    if (zimg_filter_graph_process(graph.get(), &from, &to, scratch.get(), nullptr, nullptr, nullptr,
                                  nullptr) != ZIMG_ERROR_SUCCESS) {
        throw ToolError("cannot tone-map HLG frames to SDR: " + ZimgFailure());
    }
    std::vector<std::vector<float>> rows(PLANES, std::vector<float>(target.width));
    for (size_t i = 0; i < PLANES; ++i) {
        std::memcpy(rows[i].data(), out.get() + i * target_stride, target.width * sizeof(float));
    }
    return rows;
}

// Scene light of each code of the 16-bit signal: zimg's display light of
// the grey of that code, E^1.2 on a display whose peak is 1.0, to the
// power 1/1.2.
std::vector<float> SceneLightOfCodes()
{
    zimg_image_format source = FloatRgbRow(CODES, ZIMG_PRIMARIES_BT2020);
    source.transfer_characteristics = ZIMG_TRANSFER_ARIB_B67;
    source.pixel_type = ZIMG_PIXEL_WORD;
    source.depth = SIGNAL_BITS;
    source.pixel_range = ZIMG_RANGE_LIMITED;
    const zimg_image_format target = FloatRgbRow(CODES, ZIMG_PRIMARIES_BT2020);
    std::vector<uint16_t> codes(CODES);
    for (unsigned code = 0; code < CODES; ++code) {
        codes[code] = static_cast<uint16_t>(code);
    }
    const std::vector<std::vector<float>> grey = ConvertRow(
        source, target, {codes.data(), codes.data(), codes.data()}, CODES * sizeof(uint16_t));
    std::vector<float> scene(CODES);
    std::ranges::transform(grey[0], scene.begin(), [](float display) {
        return static_cast<float>(
            std::pow(std::max(display, 0.0f), 1.0 / HlgDisplayLight::SYSTEM_GAMMA));
    });
    return scene;
}

// zimg's matrix from the linear light of `primaries` to BT.709's: the
// three primaries converted, each a column.
std::array<std::array<float, 3>, 3> MatrixToBt709(zimg_color_primaries_e primaries)
{
    constexpr float RED[PLANES] = {1.0f, 0.0f, 0.0f};
    constexpr float GREEN[PLANES] = {0.0f, 1.0f, 0.0f};
    constexpr float BLUE[PLANES] = {0.0f, 0.0f, 1.0f};
    const std::vector<std::vector<float>> columns =
        ConvertRow(FloatRgbRow(PLANES, primaries), FloatRgbRow(PLANES, ZIMG_PRIMARIES_BT709),
                   {RED, GREEN, BLUE}, sizeof RED);
    std::array<std::array<float, 3>, 3> matrix{};
    for (size_t row = 0; row < PLANES; ++row) {
        for (size_t column = 0; column < PLANES; ++column) {
            matrix[row][column] = columns[row][column];
        }
    }
    return matrix;
}

} // namespace

// The gain of each step of luminance, at the middle of the step, times
// the scaling of the display's peak to reference white's 1.0.
std::vector<float> HlgDisplayLight::OotfGains()
{
    std::vector<float> gains(GAIN_STEPS);
    for (uint32_t step = 0; step < GAIN_STEPS; ++step) {
        const uint32_t middle = ((LOWEST_STEP + step) << STEP_SHIFT) | (1U << (STEP_SHIFT - 1));
        const double luminance = std::bit_cast<float>(middle);
        gains[step] = static_cast<float>(OotfGain(luminance));
    }
    return gains;
}

void SetHlgSignalRows(zimg_image_format& format)
{
    format.pixel_type = ZIMG_PIXEL_FLOAT;
    format.depth = FLOAT_BITS;
}

HlgDisplayLight::HlgDisplayLight(zimg_color_primaries_e primaries)
    : scene_(SceneLightOfCodes()), gain_(OotfGains()), to_bt709_(MatrixToBt709(primaries)),
      gain_curve_(SYSTEM_GAMMA - 1.0, DISPLAY_PEAK, GAIN_CURVE_LOWEST_OCTAVE)
{
}

HlgDisplayLight::Reader::Reader(const HlgDisplayLight& light, const PlaneRows& signal)
    : scene_(light.scene_.data()), gain_(light.gain_.data()), to_bt709_(light.to_bt709_),
      signal_(signal)
{
#ifdef __SSE2__
    to_red_ = WeightsOf(to_bt709_[0]);
    to_green_ = WeightsOf(to_bt709_[1]);
    to_blue_ = WeightsOf(to_bt709_[2]);
    weights_ = WeightsOf({BT709_RED_WEIGHT, BT709_GREEN_WEIGHT, BT709_BLUE_WEIGHT});
#endif
}

} // namespace tool
