// A film whose frames are shown at varying intervals, played at a constant
// rate as the application plays footage: frame n is the film's frame on
// screen at n / rate seconds from its first (FrameTimeline). Every frame
// number it takes and gives counts frames at that rate.
#pragma once

#include "footage.h"
#include "frame_timeline.h"
#include "video_footage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tool {

class ConformedFootage final : public Footage {
  public:
    // `footage`, its frames counted, played at `rate`.
    ConformedFootage(std::unique_ptr<VideoFootage> footage, FrameTimeline timeline, FrameRate rate);

    const FootageInfo& info() const override { return info_; }
    int64_t CountFrames(const std::function<void(int64_t)>& progress) override;
    bool MoveTo(int64_t index, const std::stop_token& stop) override;
    std::optional<int64_t> KeyframeAtOrBefore(int64_t frame) const override;
    bool MoveToKeyframe(int64_t index, const std::stop_token& stop) override;
    int64_t FramesSeen() const override;
    bool CutShort() const override { return footage_->CutShort(); }
    const PacketIndex* Packets() const override { return footage_->Packets(); }
    // The picture is shared with the frames after it that show it too.
    DecodedFrame TakeCurrent() override;

  private:
    // Makes the film's frame on screen at frame `index` the current one,
    // through `move` where it is not the current one already.
    bool Show(int64_t index, const std::function<bool(int64_t)>& move);

    std::unique_ptr<VideoFootage> footage_;
    FrameTimeline timeline_;
    FrameRate rate_;
    int64_t frames_ = 0;
    FootageInfo info_;
    std::optional<DecodedFrame> shown_; // the film's frame on screen now, numbered as it is
    int64_t position_ = -1;             // the current frame, at the constant rate
};

// Opens footage that FFmpeg reads (VideoFootage, at `rate` where given,
// read as `reading` says).
// A film whose frames carry times of their own is first looked through, in
// a pass that decodes nothing, calling `counted` with the frames so far,
// and where they are shown at varying intervals it is played at `rate`, or
// else at its nominal rate (ConformedFootage); other footage is given as it
// is, its frames one after another.
std::unique_ptr<Footage> OpenVideo(const std::string& path, std::optional<FrameRate> rate,
                                   const std::function<void(int64_t)>& counted,
                                   Reading reading = Reading::InOrder);

} // namespace tool
