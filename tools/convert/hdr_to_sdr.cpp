#include "hdr_to_sdr.h"

#include <stdexcept>
#include <utility>

namespace tool {

namespace {

constexpr size_t PLANES = 3;
constexpr unsigned FLOAT_BITS = 32;
// Where the tone curve leaves the identity, in linear light (1.0: HDR
// reference white). Reference white itself lands at 0.975, 252 of 255 at
// 8 bits; the light above it fills the last three levels, and more of
// 16 bits'.
constexpr float KNEE = 0.95f;
constexpr float PEAK = static_cast<float>(HDR_PEAK / HDR_REFERENCE_WHITE);

// The light of `transfer`'s footage when it is `wanted`.
template <class Light>
std::optional<Light> LightOf(HdrTransfer transfer, HdrTransfer wanted,
                             zimg_color_primaries_e primaries)
{
    return transfer == wanted ? std::optional<Light>(std::in_place, primaries) : std::nullopt;
}

} // namespace

void SetHdrSignalRows(zimg_image_format& format)
{
    format.pixel_type = ZIMG_PIXEL_FLOAT;
    format.depth = FLOAT_BITS;
}

HdrToSdr::HdrToSdr(unsigned width, host::Depth depth, HdrTransfer transfer,
                   zimg_color_primaries_e primaries, CpuLevel level)
    : pq_(LightOf<PqDisplayLight>(transfer, HdrTransfer::Pq, primaries)),
      hlg_(LightOf<HlgDisplayLight>(transfer, HdrTransfer::Hlg, primaries)),
      mapping_{MobiusCurve(KNEE, PEAK), EncodingCurve(depth), depth, pq_ ? &*pq_ : nullptr,
               hlg_ ? &*hlg_ : nullptr},
      row_(ToneMapRowAt(level)), stride_(AlignedStride(width * sizeof(float))),
      light_(AllocateAligned(stride_ * PLANES))
{
    if (!pq_ && !hlg_) {
        throw std::invalid_argument("tone mapping takes PQ or HLG footage");
    }
}

void HdrToSdr::ToneMap(const PlaneRows& rows, unsigned left, unsigned right, uint8_t* target) const
{
    LightRows light{};
    for (size_t i = 0; i < PLANES; ++i) {
        light[i] = reinterpret_cast<float*>(light_.get() + i * stride_);
    }
    row_(mapping_, rows, left, right, light, target);
}

} // namespace tool
