#include "frame_pipeline.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>

namespace tool {

namespace {

// Frames waiting in each queue take at most about this much memory (and
// hold at least one frame, at most a few).
constexpr int64_t QUEUE_BYTES = int64_t{128} << 20;
constexpr int64_t MAX_QUEUED_FRAMES = 4;
// Converting threads: half the cores, so that decoding and the effect keep
// theirs, from one to a few. The cores are those this process may run on,
// as FFmpeg counts them for its decoding threads: a render bound to a few
// (by taskset, a container, a batch system's job) starts threads for those
// alone, not for every core of the machine, which would only take turns.
constexpr int MOST_CONVERTERS = 4;

size_t ConverterCount()
{
    return static_cast<size_t>(std::clamp(av_cpu_count() / 2, 1, MOST_CONVERTERS));
}

size_t QueueCapacity(const FootageInfo& info, host::Depth depth)
{
    const int64_t frame_bytes =
        std::max<int64_t>(int64_t{info.width} * info.height * host::PixelSize(depth), 1);
    return static_cast<size_t>(
        std::clamp<int64_t>(QUEUE_BYTES / frame_bytes, 1, MAX_QUEUED_FRAMES));
}

} // namespace

FramePipeline::Converter::Converter(std::optional<CropRect> crop, const LightSettings& light,
                                    size_t capacity)
    : converter(crop, light), shrinker(crop.has_value(), light), decoded(capacity), layers(capacity)
{
}

FramePipeline::FramePipeline(Footage& footage, const ColumnPlan& plan, int64_t start,
                             host::Depth depth, std::optional<CropRect> crop,
                             const LightSettings& light)
    : footage_(footage), plan_(plan), start_(start), depth_(depth)
{
    const size_t count = ConverterCount();
    // The frames queued for and by all converters take about what one
    // queue each way would.
    const size_t capacity = std::max<size_t>(QueueCapacity(footage.info(), depth) / count, 1);
    for (size_t i = 0; i < count; ++i) {
        converters_.push_back(std::make_unique<Converter>(crop, light, capacity));
    }
    try {
        for (size_t i = 0; i < count; ++i) {
            converters_[i]->thread = std::jthread([this, i] { Convert(*converters_[i]); });
        }
        decoding_ = std::jthread([this](const std::stop_token& stop) { Decode(stop); });
    } catch (...) {
        Stop();
        throw;
    }
}

FramePipeline::~FramePipeline()
{
    Stop();
}

void FramePipeline::Stop()
{
    decoding_.request_stop();
    for (const auto& converter : converters_) {
        converter->decoded.Close();
        converter->layers.Close();
    }
    if (decoding_.joinable()) {
        decoding_.join();
    }
    for (const auto& converter : converters_) {
        if (converter->thread.joinable()) {
            converter->thread.join();
        }
    }
}

bool FramePipeline::Send(int64_t sent, OrFailure<Decoded> item)
{
    const auto turn = static_cast<size_t>(sent % static_cast<int64_t>(converters_.size()));
    return converters_[turn]->decoded.Push(std::move(item));
}

// Holds each frame back until the next one is decoded, or is known not to
// come, so that it goes out marked as the last or not.
void FramePipeline::Decode(const std::stop_token& stop)
{
    int64_t sent = 0;
    try {
        std::optional<Decoded> held;
        int64_t previous = -1;
        for (int64_t column = 0; !plan_.columns() || column < *plan_.columns(); ++column) {
            const int64_t frame = plan_.FrameOf(column);
            if (frame == previous) {
                continue;
            }
            previous = frame;
            if (stop.stop_requested() || !MoveTo(frame, stop)) {
                break;
            }
            Decoded next{footage_.TakeCurrent(), frame, false};
            if (held && !Send(sent++, std::move(*held))) {
                return;
            }
            held = std::move(next);
        }
        if (held) {
            held->last = true;
            Send(sent++, std::move(*held));
        }
    } catch (...) {
        Send(sent++, std::current_exception());
    }
    for (const auto& converter : converters_) {
        converter->decoded.Close();
    }
}

bool FramePipeline::MoveTo(int64_t planned, const std::stop_token& stop)
{
    return plan_.at_keyframes() ? footage_.MoveToKeyframe(start_ + planned, stop)
                                : footage_.MoveTo(start_ + planned, stop);
}

void FramePipeline::Convert(Converter& converter)
{
    try {
        while (std::optional<OrFailure<Decoded>> item = converter.decoded.Pop()) {
            if (auto* failure = std::get_if<std::exception_ptr>(&*item)) {
                converter.layers.Push(*failure);
                break;
            }
            Decoded& decoded = std::get<Decoded>(*item);
            if (plan_.at_keyframes()) {
                converter.shrinker.Shrink(decoded.frame);
            }
            host::World world = TakeWorld(converter.converter.LayerSize(decoded.frame.size));
            converter.converter.Write(decoded.frame, world);
            if (!converter.layers.Push(Layer{std::move(world), decoded.planned, decoded.last})) {
                break;
            }
        }
    } catch (...) {
        converter.layers.Push(std::current_exception());
    }
    converter.layers.Close();
}

host::World FramePipeline::TakeWorld(FrameSize size)
{
    {
        const std::lock_guard lock(spare_mutex_);
        const auto fits = [size](const host::World& world) {
            return world.width() == size.width && world.height() == size.height;
        };
        const auto found = std::ranges::find_if(spare_, fits);
        if (found != spare_.end()) {
            host::World world = std::move(*found);
            spare_.erase(found);
            return world;
        }
        spare_.clear(); // the frames changed size: the old layers will not fit again
    }
    return host::World(size.width, size.height, depth_);
}

void FramePipeline::Recycle(host::World world)
{
    const std::lock_guard lock(spare_mutex_);
    spare_.push_back(std::move(world));
}

std::optional<FramePipeline::Layer> FramePipeline::Next()
{
    const auto turn = static_cast<size_t>(taken_ % static_cast<int64_t>(converters_.size()));
    std::optional<OrFailure<Layer>> item = converters_[turn]->layers.Pop();
    ++taken_;
    if (!item) {
        return std::nullopt;
    }
    if (auto* failure = std::get_if<std::exception_ptr>(&*item)) {
        std::rethrow_exception(*failure);
    }
    return std::move(std::get<Layer>(*item));
}

} // namespace tool
