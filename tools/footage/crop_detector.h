// Where the picture lies within black bars around it (letterbox, pillarbox
// or both), learnt from the frames looked at: the smallest rectangle outside
// of which every one of them is black. A frame that is dark near its edges
// narrows the rectangle only as far as the other frames let it, and a frame
// that is black all over does not narrow it at all.
#pragma once

#include "crop_grid.h"
#include "crop_rect.h"
#include "ffmpeg_handles.h"
#include "frame_size.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tool {

class CropDetector {
  public:
    // For frames of `size`; frames of another size are passed over.
    explicit CropDetector(FrameSize size) : size_(size) {}

    // Looks at a decoded frame, of any pixel format.
    void Look(const AVFrame& frame);
    // Takes in what `other`, of the same size, has looked at.
    void Merge(const CropDetector& other);

    FrameSize size() const { return size_; }
    // How many frames were looked at.
    int64_t frames() const { return frames_; }
    // The rectangle outside of which every frame looked at is black, its
    // sides moved inward onto the coarsest chroma grid of the frames (so
    // that it takes in no chroma sample shared with a bar in any of them);
    // none while every frame was black.
    std::optional<CropRect> Lit() const;

  private:
    // Marks the rows and columns of the frame, converted to RGB, that hold
    // more than black; for a YUV frame, `yuv` is the frame as decoded, whose
    // luma must be above black too.
    void MarkLit(const AVFrame& rgb, const AVFrame* yuv);
    // Widens the lit rectangle to take in columns left to right - 1 and
    // rows top to bottom - 1.
    void Widen(int32_t left, int32_t right, int32_t top, int32_t bottom);

    FrameSize size_;
    ScalerPtr scaler_;
    FramePtr rgb_{av_frame_alloc()};
    std::vector<int32_t> lit_in_column_; // per frame: lit pixels in each column
    std::vector<uint16_t> luma_;         // per row: the luma of a YUV frame
    int64_t frames_ = 0;
    ChromaGrid grid_; // the coarsest of the YUV frames looked at
    bool any_lit_ = false;
    int32_t left_ = 0; // the lit rectangle so far: columns left to right - 1
    int32_t right_ = 0;
    int32_t top_ = 0; // rows top to bottom - 1
    int32_t bottom_ = 0;
};

} // namespace tool
