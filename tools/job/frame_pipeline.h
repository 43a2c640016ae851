// Decoding, converting and rendering at once: the footage decodes on a
// thread of its own, the frames the palette needs are written into layers
// on a few others, each frame by the converter whose turn it is (frames
// dealt round, so that what each converter writes depends on the frame
// alone), and the layers come out of Next in order, for the effect to
// render on the calling thread. Frames that no column is lent are decoded
// (or seeked past) but never converted. Bounded queues between the threads
// hold a few frames each, as many as fit in a fixed amount of memory.
#pragma once

#include "bounded_queue.h"
#include "column_plan.h"
#include "footage.h"
#include "keyframe_picture.h"
#include "layer_converter.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace tool {

class FramePipeline {
  public:
    struct Layer {
        host::World world;
        int64_t frame = 0; // the planned frame number, counted from the first rendered
        bool last = false; // no frame follows it
    };

    // Starts decoding the frames that `plan` lends, counted from footage
    // frame `start`, into layers of `depth`: of the rectangle `crop` of
    // each frame, or of all of it, their light as `light` asks.
    FramePipeline(Footage& footage, const ColumnPlan& plan, int64_t start, host::Depth depth,
                  std::optional<CropRect> crop = std::nullopt, const LightSettings& light = {});
    // Stops every thread, whatever it was doing.
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // The next frame's layer; nothing after the last. What failed on the
    // other threads (damaged footage, an interrupt) is thrown here, in its
    // place among the frames.
    std::optional<Layer> Next();
    // Takes back a layer the effect is done with, to be written again.
    void Recycle(host::World world);

  private:
    struct Decoded {
        DecodedFrame frame;
        int64_t planned = 0;
        bool last = false;
    };
    template <typename T> using OrFailure = std::variant<T, std::exception_ptr>;

    // One converting thread, with what it alone uses, and the frames it
    // takes and gives back.
    struct Converter {
        Converter(std::optional<CropRect> crop, const LightSettings& light, size_t capacity);
        LayerConverter converter;
        KeyframeShrinker shrinker;
        BoundedQueue<OrFailure<Decoded>> decoded;
        BoundedQueue<OrFailure<Layer>> layers;
        std::jthread thread;
    };

    void Stop();
    void Decode(const std::stop_token& stop);
    // Hands the `sent`-th frame (or failure) to the converter whose turn it is.
    bool Send(int64_t sent, OrFailure<Decoded> item);
    // Makes planned frame `planned` the footage's current one.
    bool MoveTo(int64_t planned, const std::stop_token& stop);
    void Convert(Converter& converter);
    host::World TakeWorld(FrameSize size);

    Footage& footage_;
    const ColumnPlan plan_;
    const int64_t start_;
    const host::Depth depth_;
    std::vector<std::unique_ptr<Converter>> converters_;
    int64_t taken_ = 0; // layers Next has given out, failures included
    std::mutex spare_mutex_;
    std::vector<host::World> spare_; // layers handed back, to be written again
    std::jthread decoding_;
};

} // namespace tool
