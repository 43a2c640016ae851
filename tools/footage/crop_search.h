// Looks for the picture within black bars in footage that FFmpeg reads,
// through a reader of its own (the render's reader still starts at the
// first frame).
#pragma once

#include "crop_detector.h"
#include "packet_index.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tool {

struct SearchProgress {
    std::function<void(int64_t)> counted; // frames counted, in the pass that finds keyframes
    std::function<void(int64_t, int64_t)> looked; // frames looked at so far, and of how many
};

// What a look may cost where the footage cannot seek (its frames carry no
// timestamps): a pass that decodes it through, or its first frame alone.
enum class WithoutSeeking { DecodeThrough, FirstFrame };

// What a look across the footage saw, and what it cost.
struct CropSearch {
    CropDetector detector;
    int64_t decoded = 0; // pictures decoded for it, by all its readers
};

// Up to `most` frames spread over the whole footage, each a keyframe that a
// seek reaches directly and that is decoded alone: a film that opens on
// black, fades, or is dark near its edges in places is seen in its other
// frames too. `packets`, where another reader of the footage has read its
// packet index already, spares the pass that counts its frames.
CropSearch SearchForCrop(const std::string& path, int64_t most, const SearchProgress& progress,
                         WithoutSeeking without_seeking = WithoutSeeking::DecodeThrough,
                         const PacketIndex* packets = nullptr);

} // namespace tool
