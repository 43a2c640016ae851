// Footage played through the effect. Frames are decoded on one thread, in
// order, and taken out one by one; each is then written into a layer on
// another thread (by the converter), in the same order, while the next ones
// decode.
#pragma once

#include "ffmpeg_handles.h"
#include "frame_rate.h"
#include "frame_size.h"
#include "picture_rotation.h"
#include "world.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace tool {

class PacketIndex;

struct FootageInfo {
    std::string name;   // the path, or what the footage is
    std::string format; // container and codec, for --verbose
    int32_t width = 0;  // pixels, as the footage declares them (as coded)
    int32_t height = 0;
    Rotation rotation = 0;              // how the picture is turned to be shown
    FrameRate rate;                     // frames per second
    std::optional<int64_t> frame_count; // as the footage declares it; may be an estimate
    // Footage whose frames are shown at varying intervals: their rate on
    // average. It is played at `rate`, frame n the one on screen at
    // n / rate seconds, and `frame_count` counts those frames.
    std::optional<FrameRate> average_rate;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED; // as the stream is tagged

    // The picture's size as shown.
    FrameSize Displayed() const { return DisplayedSize({width, height}, rotation); }
};

// A frame taken out of the footage, to be written into a layer.
struct DecodedFrame {
    int64_t index = 0; // the footage's frame number, from 0
    FrameSize size;    // which may change from frame to frame
    FramePtr picture;  // as decoded; none for footage made in code
    // Footage made in code: draws the frame into a layer of its size, at the
    // layer's depth. Called on the converting thread.
    std::function<void(host::World& layer)> paint;
};

class Footage {
  public:
    virtual ~Footage() = default;

    virtual const FootageInfo& info() const = 0;
    // The exact number of frames: counted, where the footage does not know
    // it for sure, in a pass over the file that decodes nothing, calling
    // `progress` with the count so far now and then.
    virtual int64_t CountFrames(const std::function<void(int64_t)>& progress) = 0;

    // Decoding thread: makes frame `index` the current one, decoding the
    // frames before it or, where that is cheaper, seeking past them. Each
    // call asks for a later frame than the last. False once the footage ends
    // before that frame, or once `stop` is requested.
    virtual bool MoveTo(int64_t index, const std::stop_token& stop) = 0;
    // After CountFrames: the last keyframe at or before `frame`, a frame
    // whose picture decodes on its own; nothing when the footage does not
    // say where its keyframes are. Footage made in code has a picture of
    // its own for every frame.
    virtual std::optional<int64_t> KeyframeAtOrBefore(int64_t frame) const { return frame; }
    // Decoding thread: makes keyframe `index` (as KeyframeAtOrBefore gave
    // it) the current frame, decoding its picture alone rather than the
    // frames around it; otherwise as MoveTo, which it is for a frame that is
    // no keyframe.
    virtual bool MoveToKeyframe(int64_t index, const std::stop_token& stop)
    {
        return MoveTo(index, stop);
    }
    // After CountFrames: whether the footage could not be read to its end,
    // damaged or cut short; CountFrames then counted the frames before it.
    virtual bool CutShort() const { return false; }
    // The packet index that CountFrames read, for another reader of the
    // same file; none before it, or where the footage has none.
    virtual const PacketIndex* Packets() const { return nullptr; }
    // Decoding thread: how many frames the footage was seen to have when a
    // MoveTo found its end.
    virtual int64_t FramesSeen() const = 0;
    // Decoding thread: the current frame, taken out.
    virtual DecodedFrame TakeCurrent() = 0;
};

} // namespace tool
