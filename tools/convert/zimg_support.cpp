/*
 * Wraps the parts of zimg that its users share: aligned memory that frees itself, errors as text
 * or exceptions, and the settings for processor and row format.
 */
#include "zimg_support.h"

#include "tool_error.h"

#include <algorithm>
#include <new>

namespace tool {

// Memory from the aligned operator new must be freed with the same alignment, so this has to match
// AllocateAligned.
void AlignedDeleter::operator()(uint8_t* memory) const
{
    ::operator delete(memory, std::align_val_t(ZIMG_ALIGNMENT));
}

size_t AlignedStride(size_t bytes)
{
    // A row of 1000 floats, 4000 bytes, becomes 63 * 64 = 4032. Zero stays zero, which is why
    // AllocateAligned raises its size to 1 first.
    return (bytes + ZIMG_ALIGNMENT - 1) / ZIMG_ALIGNMENT * ZIMG_ALIGNMENT;
}

AlignedBuffer AllocateAligned(size_t bytes)
{
    // The aligned operator new rather than std::aligned_alloc, which
    // Windows' C runtime lacks.
    auto* memory = static_cast<uint8_t*>(::operator new(
        AlignedStride(std::max<size_t>(bytes, 1)), std::align_val_t(ZIMG_ALIGNMENT), std::nothrow));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return AlignedBuffer(memory);
}

AlignedBuffer ScratchFor(const zimg_filter_graph& graph)
{
    size_t bytes = 0;
    if (zimg_filter_graph_get_tmp_size(&graph, &bytes) != ZIMG_ERROR_SUCCESS) {
        throw ToolError("cannot convert frames to RGB: " + ZimgFailure());
    }
    return AllocateAligned(bytes);
}

std::string ZimgFailure()
{
    // Zeroed, so the text is empty rather than undefined if nothing is written.
    char text[256] = {};
    zimg_get_last_error(text, sizeof text);
    return text;
}

zimg_cpu_type_e ZimgCpuFor(CpuLevel level)
{
    switch (level) {
    case CpuLevel::Scalar:
        return ZIMG_CPU_NONE;
#if defined(__x86_64__) || defined(_M_X64)
    case CpuLevel::Sse2:
        return ZIMG_CPU_X86_SSE2;
    case CpuLevel::Avx2:
    case CpuLevel::Avx512:
        return ZIMG_CPU_X86_AVX2;
#endif
    default:
        return ZIMG_CPU_NONE;
    }
}

zimg_image_format FloatRgbRow(unsigned width, zimg_color_primaries_e primaries)
{
    zimg_image_format format;
    // Sets the version and every field not assigned below, so it must come first.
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

} // namespace tool
