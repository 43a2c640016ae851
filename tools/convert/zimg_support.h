// What every use of zimg needs: its graphs and the aligned memory it works
// in, owned, and its last error as text.
#pragma once

#include "cpu_level.h"

#include <zimg.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tool {

inline constexpr size_t ZIMG_ALIGNMENT = 64; // zimg's rule with 512-bit instructions

struct ZimgGraphDeleter {
    void operator()(zimg_filter_graph* graph) const { zimg_filter_graph_free(graph); }
};
using ZimgGraphPtr = std::unique_ptr<zimg_filter_graph, ZimgGraphDeleter>;

struct AlignedDeleter {
    void operator()(uint8_t* memory) const;
};
using AlignedBuffer = std::unique_ptr<uint8_t[], AlignedDeleter>;

// At least `bytes` (and at least one alignment's worth), aligned for zimg.
AlignedBuffer AllocateAligned(size_t bytes);

// `bytes` rounded up to a whole number of alignments: a row's stride.
size_t AlignedStride(size_t bytes);

// The graph's working memory.
AlignedBuffer ScratchFor(const zimg_filter_graph& graph);

std::string ZimgFailure();

// zimg's own code for frames at `level`: its portable code, SSE2, or AVX2
// for both the AVX2 and the AVX-512 levels, so that those two convert
// alike.
zimg_cpu_type_e ZimgCpuFor(CpuLevel level);

// One row `width` pixels wide of full-range RGB float planes in linear
// light with `primaries`: the form in which the tool's own passes hand rows
// to zimg and take them back.
zimg_image_format FloatRgbRow(unsigned width,
                              zimg_color_primaries_e primaries = ZIMG_PRIMARIES_BT709);

} // namespace tool
