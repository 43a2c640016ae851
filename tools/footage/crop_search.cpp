#include "crop_search.h"

#include "video_footage.h"

#include <atomic>
#include <exception>
#include <stop_token>
#include <thread>
#include <utility>

namespace tool {

namespace {

// Which of the frames to look at a reader takes: every `step`-th from `first`.
struct Share {
    size_t first = 0;
    size_t step = 1;
};

// Looks at the reader's share of `frames` in `footage`, into `detector`,
// counting them in `looked` and calling `after` after each; stops where the
// footage ends or `stop` is requested. Each keyframe is decoded alone: a
// seek that lands a keyframe early (an MP4 whose frames' times are not
// whole ticks apart, at 23.976 fps in 1/16000 s) then costs packets read,
// not the frames between decoded.
template <typename After>
void LookAtShare(VideoFootage& footage, const std::vector<int64_t>& frames, Share share,
                 CropDetector& detector, std::atomic<int64_t>& looked, const std::stop_token& stop,
                 After after)
{
    for (size_t i = share.first; i < frames.size(); i += share.step) {
        if (!footage.MoveToKeyframe(frames[i], stop)) {
            return;
        }
        detector.Look(*footage.TakeCurrent().picture);
        ++looked;
        after();
    }
}

} // namespace

CropSearch SearchForCrop(const std::string& path, int64_t most, const SearchProgress& progress,
                         WithoutSeeking without_seeking, const PacketIndex* packets)
{
    VideoFootage footage(path, std::nullopt, Reading::HereAndThere);
    const FrameSize size{footage.info().width, footage.info().height};
    if (packets != nullptr) {
        footage.UseIndex(*packets);
    } else {
        footage.CountFrames(progress.counted);
    }
    std::vector<int64_t> frames = footage.SpreadFrames(most);
    if (!footage.seeks() && without_seeking == WithoutSeeking::FirstFrame && !frames.empty()) {
        frames = {0};
    }
    const auto total = static_cast<int64_t>(frames.size());
    std::atomic<int64_t> looked = 0;
    const auto report = [&progress, &looked, total] { progress.looked(looked, total); };
    CropDetector detector(size);
    if (!footage.seeks()) { // decoded through, once
        LookAtShare(footage, frames, {}, detector, looked, std::stop_token{}, report);
        return {std::move(detector), footage.FramesDecoded()};
    }
    // Decoding a keyframe alone keeps one core busy: a second reader, on a
    // thread of its own, takes every other frame.
    CropDetector other_detector(size);
    int64_t other_decoded = 0;
    std::exception_ptr failure;
    {
        std::jthread other([&, index = footage.index()](const std::stop_token& stop) mutable {
            try {
                VideoFootage other_footage(path, std::nullopt, Reading::HereAndThere);
                other_footage.UseIndex(std::move(index));
                LookAtShare(other_footage, frames, {1, 2}, other_detector, looked, stop, [] {});
                other_decoded = other_footage.FramesDecoded();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        // A failure here stops the other reader (the thread's destructor
        // asks it to); otherwise it looks at its whole share, however long
        // after this one it finishes, so that the same frames are looked at
        // on every run.
        LookAtShare(footage, frames, {0, 2}, detector, looked, std::stop_token{}, report);
        other.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    detector.Merge(other_detector);
    report();
    return {std::move(detector), footage.FramesDecoded() + other_decoded};
}

} // namespace tool
