#include "hdr_to_sdr.h"

#include "gamut_mapping.h"
#include "hdr_signal.h"
#include "hdr_to_sdr_avx512.h"
#include "tool_error.h"
#include "vector_passes.h"

#include <array>
#include <cstring>
#include <utility>

namespace tool {

namespace {

constexpr int PLANES = 3;
constexpr unsigned FOUR = 4; // pixels a block
// Where the tone curve leaves the identity, in linear light (1.0: HDR
// reference white). Reference white itself lands at 0.975, 252 of 255 at
// 8 bits; the light above it fills the last three levels, and more of
// 16 bits'.
constexpr float KNEE = 0.95f;
constexpr float PEAK = static_cast<float>(HDR_PEAK / HDR_REFERENCE_WHITE);

ZimgGraphPtr BuildGraph(unsigned width, host::Depth depth)
{
    const zimg_image_format source = FloatRgbRow(width);
    zimg_image_format target = source;
    target.transfer_characteristics = ZIMG_TRANSFER_BT709; // decoded by BT.1886's gamma 2.4
    if (depth == host::Depth::Eight) {
        target.pixel_type = ZIMG_PIXEL_BYTE;
        target.depth = 8;
    }
    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    params.dither_type = ZIMG_DITHER_NONE;
    params.cpu_type = ZIMG_CPU_AUTO_64B;
    params.allow_approximate_gamma = 1; // a table, within a small fraction of an 8-bit level
    ZimgGraphPtr graph(zimg_filter_graph_build(&source, &target, &params));
    if (!graph) {
        throw ToolError("cannot tone-map HDR frames to SDR: " + ZimgFailure());
    }
    return graph;
}

float FloatAt(const uint8_t* plane, unsigned x)
{
    float value = 0.0f;
    std::memcpy(&value, plane + x * sizeof(float), sizeof value);
    return value;
}

void PutFloat(uint8_t* plane, unsigned x, float value)
{
    std::memcpy(plane + x * sizeof(float), &value, sizeof value);
}

// Rows of linear light, as they are.
struct LinearLight {
    explicit LinearLight(const PlaneRows& planes) : rows(planes) {}

    const PlaneRows& rows;

    void Pixel(unsigned x, float& red, float& green, float& blue) const
    {
        red = FloatAt(rows[0], x);
        green = FloatAt(rows[1], x);
        blue = FloatAt(rows[2], x);
    }
#ifdef __SSE2__
    void Block(unsigned x, __m128& red, __m128& green, __m128& blue) const
    {
        red = _mm_loadu_ps(reinterpret_cast<const float*>(rows[0]) + x);
        green = _mm_loadu_ps(reinterpret_cast<const float*>(rows[1]) + x);
        blue = _mm_loadu_ps(reinterpret_cast<const float*>(rows[2]) + x);
    }
#endif
};

} // namespace

HdrToSdr::Pass HdrToSdr::Widest()
{
    return Avx512() ? Pass::Avx512 : Pass::FourAndGraph;
}

HdrToSdr::HdrToSdr(unsigned width, host::Depth depth, std::optional<HlgDisplayLight> hlg, Pass pass)
    : depth_(depth), hlg_(std::move(hlg)), curve_(KNEE, PEAK), pass_(pass)
{
    stride_ = AlignedStride(width * sizeof(float));
    if (pass_ == Pass::Avx512) {
        encoding_ = EncodingCurve(depth);
        if (hlg_) {
            mapped_ = AllocateAligned(stride_ * PLANES); // HLG's light, made a row at a time
        }
        return;
    }
    mapped_ = AllocateAligned(stride_ * PLANES);
    graph_ = BuildGraph(width, depth);
    scratch_ = ScratchFor(*graph_);
    encoded_ = AllocateAligned(stride_ * PLANES);
    // Columns outside those packed are converted too; they are kept finite.
    std::memset(mapped_.get(), 0, stride_ * PLANES);
}

template <class Light> void HdrToSdr::ToneMap(const Light& light, unsigned left, unsigned right)
{
    const std::array<uint8_t*, PLANES> mapped{mapped_.get(), mapped_.get() + stride_,
                                              mapped_.get() + 2 * stride_};
    unsigned x = left;
#ifdef __SSE2__
    const __m128 knee = _mm_set1_ps(curve_.knee());
    for (; x + FOUR <= right; x += FOUR) {
        __m128 red;
        __m128 green;
        __m128 blue;
        light.Block(x, red, green, blue);
        IntoBt709(red, green, blue);
        const __m128 most = _mm_max_ps(_mm_max_ps(red, green), blue);
        if (_mm_movemask_ps(_mm_cmpgt_ps(most, knee)) != 0) {
            red = curve_(red);
            green = curve_(green);
            blue = curve_(blue);
        }
        _mm_storeu_ps(reinterpret_cast<float*>(mapped[0]) + x, red);
        _mm_storeu_ps(reinterpret_cast<float*>(mapped[1]) + x, green);
        _mm_storeu_ps(reinterpret_cast<float*>(mapped[2]) + x, blue);
    }
#endif
    for (; x < right; ++x) {
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        light.Pixel(x, red, green, blue);
        IntoBt709(red, green, blue);
        PutFloat(mapped[0], x, curve_(red));
        PutFloat(mapped[1], x, curve_(green));
        PutFloat(mapped[2], x, curve_(blue));
    }
}

bool HdrToSdr::Pack(const PlaneRows& rows, unsigned left, unsigned right, uint8_t* target)
{
#ifdef TOOL_VECTOR_PASSES
    if (pass_ == Pass::Avx512) {
        const SdrEncoding encoding{*encoding_, depth_};
        const LightRows mapped{reinterpret_cast<float*>(mapped_.get()),
                               reinterpret_cast<float*>(mapped_.get() + stride_),
                               reinterpret_cast<float*>(mapped_.get() + 2 * stride_)};
        if (hlg_) {
            ToneMapHlgAvx512(*hlg_, rows, left, right, curve_, encoding, mapped, target);
        } else {
            ToneMapLinearAvx512(rows, left, right, curve_, encoding, target);
        }
        return true;
    }
#endif
    if (hlg_) {
        ToneMap(HlgDisplayLight::Reader(*hlg_, rows), left, right);
    } else {
        ToneMap(LinearLight(rows), left, right);
    }
    zimg_image_buffer_const source{};
    source.version = ZIMG_API_VERSION;
    zimg_image_buffer encoded{};
    encoded.version = ZIMG_API_VERSION;
    PlaneRows sdr{};
    for (int i = 0; i < PLANES; ++i) {
        const size_t offset = static_cast<size_t>(i) * stride_;
        source.plane[i] = {mapped_.get() + offset, static_cast<ptrdiff_t>(stride_),
                           ZIMG_BUFFER_MAX};
        encoded.plane[i] = {encoded_.get() + offset, static_cast<ptrdiff_t>(stride_),
                            ZIMG_BUFFER_MAX};
        sdr[static_cast<size_t>(i)] = encoded_.get() + offset;
    }
    if (zimg_filter_graph_process(graph_.get(), &source, &encoded, scratch_.get(), nullptr, nullptr,
                                  nullptr, nullptr) != ZIMG_ERROR_SUCCESS) {
        return false;
    }
    if (depth_ == host::Depth::Eight) {
        PackEight(sdr, left, right, target);
    } else {
        PackFloat(sdr, left, right, target);
    }
    return true;
}

} // namespace tool
