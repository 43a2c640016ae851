/*
 * Translates between two frame numberings: the constant rate that callers use and the film's own
 * frames. Both ways of moving go through Show, which steps the film only when a later picture is
 * due and otherwise repeats the one in shown_. TakeCurrent needs a move that succeeded before it.
 */
#include "conformed_footage.h"

#include "stream_end.h"
#include "tool_error.h"

#include <new>

namespace tool {

// frames_ and info_ are filled from the members, since the parameters have been moved from by
// then. This relies on footage_, timeline_ and rate_ being declared before them.
ConformedFootage::ConformedFootage(std::unique_ptr<VideoFootage> footage, FrameTimeline timeline,
                                   FrameRate rate)
    : footage_(std::move(footage)), timeline_(std::move(timeline)), rate_(rate),
      frames_(timeline_.FramesAt(rate)), info_(footage_->info())
{
    info_.rate = rate;
    info_.frame_count = frames_;
    info_.average_rate = timeline_.average();
}

int64_t ConformedFootage::CountFrames(const std::function<void(int64_t)>& /*progress*/)
{
    return frames_; // counted before it was made
}

bool ConformedFootage::Show(int64_t index, const std::function<bool(int64_t)>& move)
{
    if (index >= frames_) {
        return false;
    }
    const int64_t own = timeline_.FrameShownAt(index, rate_);
    // The film's frames only move on: the one shown already stands for
    // any before it that it gave no picture for.
    if (!shown_ || own > shown_->index) {
        bool moved = false;
        try {
            moved = move(own);
        } catch (const FootageDamage& damage) {
            // Told in the render's frames, as --frames counts them.
            const int64_t frame = timeline_.FirstShowing(damage.frame(), rate_);
            // shown_ and position_ are untouched here, so the last good frame stays current.
            throw FootageDamage(DamagedAt(info_.name, frame), frame);
        }
        if (!moved) {
            return false;
        }
        shown_ = footage_->TakeCurrent();
    }
    // Set even when the film did not move, as a repeated picture still counts as a new frame.
    position_ = index;
    return true;
}

bool ConformedFootage::MoveTo(int64_t index, const std::stop_token& stop)
{
    return Show(index, [this, &stop](int64_t own) { return footage_->MoveTo(own, stop); });
}

std::optional<int64_t> ConformedFootage::KeyframeAtOrBefore(int64_t frame) const
{
    // The number goes into the film's numbering for the search, and the keyframe comes back as the
    // first frame that shows it.
    const std::optional<int64_t> keyframe =
        footage_->KeyframeAtOrBefore(timeline_.FrameShownAt(frame, rate_));
    if (!keyframe) {
        return std::nullopt;
    }
    return timeline_.FirstShowing(*keyframe, rate_);
}

bool ConformedFootage::MoveToKeyframe(int64_t index, const std::stop_token& stop)
{
    return Show(index, [this, &stop](int64_t own) { return footage_->MoveToKeyframe(own, stop); });
}

int64_t ConformedFootage::FramesSeen() const
{
    return timeline_.FirstShowing(footage_->FramesSeen(), rate_);
}

DecodedFrame ConformedFootage::TakeCurrent()
{
    DecodedFrame frame{position_, shown_->size, nullptr, shown_->paint};
    if (shown_->picture) {
        // The clone is a new reference to the same pixels. shown_ keeps its own, so the next frame
        // can hand out the picture again.
        frame.picture.reset(av_frame_clone(shown_->picture.get()));
        if (!frame.picture) {
            throw std::bad_alloc();
        }
    }
    return frame;
}

std::unique_ptr<Footage> OpenVideo(const std::string& path, std::optional<FrameRate> rate,
                                   const std::function<void(int64_t)>& counted)
{
    auto footage = std::make_unique<VideoFootage>(path, rate);
    if (!footage->timed()) {
        return footage;
    }
    // Counting comes first because the timeline is built from the footage's index.
    footage->CountFrames(counted);
    std::optional<FrameTimeline> timeline =
        FrameTimeline::OfVariableRate(footage->index(), footage->time_base());
    if (!timeline) {
        return footage;
    }
    // Read before the timeline is moved into the new object.
    const FrameRate played = rate.value_or(timeline->nominal());
    return std::make_unique<ConformedFootage>(std::move(footage), std::move(*timeline), played);
}

} // namespace tool
