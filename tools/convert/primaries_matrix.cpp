/*
 * Obtains a primaries conversion matrix by sending a tiny image through zimg and reading the
 * result back as coefficients, then applies such matrices to single pixels. A graph that cannot be
 * built or run ends in a ToolError, so a returned matrix is always one that zimg computed.
 */
#include "primaries_matrix.h"

#include "float_steps.h"
#include "tool_error.h"
#include "zimg_support.h"

#include <cstring>

namespace tool {

namespace {

constexpr size_t PLANES = 3;

} // namespace

// zimg's matrix from the linear light of `primaries` to BT.709's: the
// three primaries converted, each a column, by zimg's portable code, so
// that every level takes the same matrix.
PrimariesMatrix MatrixToBt709(zimg_color_primaries_e primaries)
{
    const zimg_image_format source = FloatRgbRow(PLANES, primaries);
    const zimg_image_format target = FloatRgbRow(PLANES, ZIMG_PRIMARIES_BT709);
    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    // Must be set after the defaults are filled in, which would otherwise overwrite it.
    params.cpu_type = ZIMG_CPU_NONE;
    const ZimgGraphPtr graph(zimg_filter_graph_build(&source, &target, &params));
    if (!graph) {
        throw ToolError("cannot tone-map HDR frames to SDR: " + ZimgFailure());
    }
    const AlignedBuffer scratch = ScratchFor(*graph);
    // Each plane is a single row of three floats, so the stride also separates the three planes
    // inside one allocation.
    const size_t stride = AlignedStride(PLANES * sizeof(float));
    const AlignedBuffer in = AllocateAligned(stride * PLANES);
    const AlignedBuffer out = AllocateAligned(stride * PLANES);
    zimg_image_buffer_const from{};
    from.version = ZIMG_API_VERSION;
    zimg_image_buffer to{};
    to.version = ZIMG_API_VERSION;
    for (size_t i = 0; i < PLANES; ++i) {
        // Pixel j is primary j: plane i is 1 at pixel i, 0 elsewhere.
        for (size_t column = 0; column < PLANES; ++column) {
            // Pixel 0 is (1, 0, 0), pixel 1 (0, 1, 0) and pixel 2 (0, 0, 1). A linear conversion
            // of a unit vector yields one column of its matrix.
            const float value = column == i ? 1.0f : 0.0f;
            std::memcpy(in.get() + i * stride + column * sizeof value, &value, sizeof value);
        }
        // ZIMG_BUFFER_MAX as the mask tells zimg that the whole plane is in memory, not a circular
        // buffer of lines.
        from.plane[i] = {in.get() + i * stride, static_cast<ptrdiff_t>(stride), ZIMG_BUFFER_MAX};
        to.plane[i] = {out.get() + i * stride, static_cast<ptrdiff_t>(stride), ZIMG_BUFFER_MAX};
    }
    if (zimg_filter_graph_process(graph.get(), &from, &to, scratch.get(), nullptr, nullptr, nullptr,
                                  nullptr) != ZIMG_ERROR_SUCCESS) {
        throw ToolError("cannot tone-map HDR frames to SDR: " + ZimgFailure());
    }
    PrimariesMatrix matrix{};
    for (size_t row = 0; row < PLANES; ++row) {
        for (size_t column = 0; column < PLANES; ++column) {
            // Output plane `row` at pixel `column` is how much of that source primary goes into
            // that BT.709 channel, so planes become rows without transposing.
            std::memcpy(&matrix[row][column], out.get() + row * stride + column * sizeof(float),
                        sizeof(float));
        }
    }
    return matrix;
}

float WeightedSum(const std::array<float, 3>& weights, float red, float green, float blue)
{
    return MultiplyAdd(weights[0], red, MultiplyAdd(weights[1], green, weights[2] * blue));
}

void Transform(const PrimariesMatrix& matrix, float& red, float& green, float& blue)
{
    // The arguments are references: without these copies, green and blue would be computed from
    // the red already overwritten.
    const float r = red;
    const float g = green;
    const float b = blue;
    red = WeightedSum(matrix[0], r, g, b);
    green = WeightedSum(matrix[1], r, g, b);
    blue = WeightedSum(matrix[2], r, g, b);
}

} // namespace tool
