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
constexpr unsigned CODES = 1U << 16;
constexpr double SYSTEM_GAMMA = 1.2; // HLG's on its nominal 1000 cd/m² display
// Display light of HLG's nominal peak, in HDR reference white.
constexpr double DISPLAY_PEAK = HDR_PEAK / HDR_REFERENCE_WHITE;

// The gain table: luminance from 2^LOWEST_OCTAVE up to 2^HIGHEST_OCTAVE
// (HLG's overshoot reaches 1.7), in STEPS_PER_OCTAVE steps an octave, each
// found from the top bits of the luminance as a float: its exponent and
// the top of its mantissa. Darker light has the gain of the lowest step.
constexpr int LOWEST_OCTAVE = -32;
constexpr int HIGHEST_OCTAVE = 2;
constexpr int STEP_BITS = 8;
constexpr int STEPS_PER_OCTAVE = 1 << STEP_BITS;
constexpr int MANTISSA_BITS = std::numeric_limits<float>::digits - 1;
constexpr int STEP_SHIFT = MANTISSA_BITS - STEP_BITS;
constexpr int FLOAT_EXPONENT_BIAS = std::numeric_limits<float>::max_exponent - 1;
constexpr int LOWEST_STEP = (FLOAT_EXPONENT_BIAS + LOWEST_OCTAVE) << STEP_BITS;
constexpr int GAIN_STEPS = (HIGHEST_OCTAVE - LOWEST_OCTAVE) * STEPS_PER_OCTAVE;
constexpr float LOWEST_LUMINANCE =
    std::bit_cast<float>(static_cast<uint32_t>(LOWEST_STEP) << STEP_SHIFT);
constexpr float HIGHEST_LUMINANCE = // the last float of the last step
    std::bit_cast<float>((static_cast<uint32_t>(LOWEST_STEP + GAIN_STEPS) << STEP_SHIFT) - 1);

zimg_image_format RowFormat(unsigned width, zimg_color_primaries_e primaries)
{
    zimg_image_format format;
    zimg_image_format_default(&format, ZIMG_API_VERSION);
    format.width = width;
    format.height = 1;
    format.pixel_type = ZIMG_PIXEL_FLOAT;
    format.depth = 32;
    format.color_family = ZIMG_COLOR_RGB;
    format.matrix_coefficients = ZIMG_MATRIX_RGB;
    format.transfer_characteristics = ZIMG_TRANSFER_LINEAR;
    format.color_primaries = primaries;
    format.pixel_range = ZIMG_RANGE_FULL;
    return format;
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
    zimg_image_format source = RowFormat(CODES, ZIMG_PRIMARIES_BT2020);
    source.transfer_characteristics = ZIMG_TRANSFER_ARIB_B67;
    SetHlgSignalRows(source);
    const zimg_image_format target = RowFormat(CODES, ZIMG_PRIMARIES_BT2020);
    std::vector<uint16_t> codes(CODES);
    for (unsigned code = 0; code < CODES; ++code) {
        codes[code] = static_cast<uint16_t>(code);
    }
    const std::vector<std::vector<float>> grey = ConvertRow(
        source, target, {codes.data(), codes.data(), codes.data()}, CODES * sizeof(uint16_t));
    std::vector<float> scene(CODES);
    std::ranges::transform(grey[0], scene.begin(), [](float display) {
        return static_cast<float>(std::pow(std::max(display, 0.0f), 1.0 / SYSTEM_GAMMA));
    });
    return scene;
}

// The gain of each step of luminance, at the middle of the step, times
// the scaling of the display's peak to reference white's 1.0.
std::vector<float> OotfGains()
{
    std::vector<float> gains(GAIN_STEPS);
    for (int step = 0; step < GAIN_STEPS; ++step) {
        const auto bits =
            static_cast<uint32_t>(((LOWEST_STEP + step) << STEP_SHIFT) | (1 << (STEP_SHIFT - 1)));
        const double luminance = std::bit_cast<float>(bits);
        gains[static_cast<size_t>(step)] =
            static_cast<float>(DISPLAY_PEAK * std::pow(luminance, SYSTEM_GAMMA - 1.0));
    }
    return gains;
}

// zimg's matrix from the linear light of `primaries` to BT.709's: the
// three primaries converted, each a column.
std::array<std::array<float, 3>, 3> MatrixToBt709(zimg_color_primaries_e primaries)
{
    constexpr float RED[PLANES] = {1.0f, 0.0f, 0.0f};
    constexpr float GREEN[PLANES] = {0.0f, 1.0f, 0.0f};
    constexpr float BLUE[PLANES] = {0.0f, 0.0f, 1.0f};
    const std::vector<std::vector<float>> columns =
        ConvertRow(RowFormat(PLANES, primaries), RowFormat(PLANES, ZIMG_PRIMARIES_BT709),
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

void SetHlgSignalRows(zimg_image_format& format)
{
    format.pixel_type = ZIMG_PIXEL_WORD;
    format.depth = 16;
    format.pixel_range = ZIMG_RANGE_LIMITED;
}

HlgDisplayLight::HlgDisplayLight(zimg_color_primaries_e primaries)
    : scene_(SceneLightOfCodes()), gain_(OotfGains()), to_bt709_(MatrixToBt709(primaries))
{
}

float HlgDisplayLight::GainOf(float luminance) const
{
    const float within = std::clamp(luminance, LOWEST_LUMINANCE, HIGHEST_LUMINANCE);
    const auto step = static_cast<int>(std::bit_cast<uint32_t>(within) >> STEP_SHIFT);
    return gain_[static_cast<size_t>(step - LOWEST_STEP)];
}

void HlgDisplayLight::Pixel(const PlaneRows& signal, unsigned x, float& red, float& green,
                            float& blue) const
{
    const float r = SceneAt(signal[0], x);
    const float g = SceneAt(signal[1], x);
    const float b = SceneAt(signal[2], x);
    const auto& m = to_bt709_;
    red = m[0][0] * r + m[0][1] * g + m[0][2] * b;
    green = m[1][0] * r + m[1][1] * g + m[1][2] * b;
    blue = m[2][0] * r + m[2][1] * g + m[2][2] * b;
    const float gain =
        GainOf(BT709_RED_WEIGHT * red + BT709_GREEN_WEIGHT * green + BT709_BLUE_WEIGHT * blue);
    red *= gain;
    green *= gain;
    blue *= gain;
}

#ifdef __SSE2__

void HlgDisplayLight::Block(const PlaneRows& signal, unsigned x, __m128& red, __m128& green,
                            __m128& blue) const
{
    const auto scene = [&](size_t plane) {
        return _mm_setr_ps(SceneAt(signal[plane], x), SceneAt(signal[plane], x + 1),
                           SceneAt(signal[plane], x + 2), SceneAt(signal[plane], x + 3));
    };
    const __m128 r = scene(0);
    const __m128 g = scene(1);
    const __m128 b = scene(2);
    const auto row = [&](const std::array<float, 3>& m) {
        return _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[0]), r), _mm_mul_ps(_mm_set1_ps(m[1]), g)),
            _mm_mul_ps(_mm_set1_ps(m[2]), b));
    };
    red = row(to_bt709_[0]);
    green = row(to_bt709_[1]);
    blue = row(to_bt709_[2]);
    const __m128 luminance =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(BT709_RED_WEIGHT), red),
                              _mm_mul_ps(_mm_set1_ps(BT709_GREEN_WEIGHT), green)),
                   _mm_mul_ps(_mm_set1_ps(BT709_BLUE_WEIGHT), blue));
    const __m128 within = _mm_min_ps(_mm_max_ps(luminance, _mm_set1_ps(LOWEST_LUMINANCE)),
                                     _mm_set1_ps(HIGHEST_LUMINANCE));
    const __m128i steps = _mm_sub_epi32(_mm_srli_epi32(_mm_castps_si128(within), STEP_SHIFT),
                                        _mm_set1_epi32(LOWEST_STEP));
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), steps);
    const __m128 gain =
        _mm_setr_ps(gain_[static_cast<size_t>(at[0])], gain_[static_cast<size_t>(at[1])],
                    gain_[static_cast<size_t>(at[2])], gain_[static_cast<size_t>(at[3])]);
    red = _mm_mul_ps(red, gain);
    green = _mm_mul_ps(green, gain);
    blue = _mm_mul_ps(blue, gain);
}

#endif

} // namespace tool
