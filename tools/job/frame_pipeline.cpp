#include "frame_pipeline.h"

#include <algorithm>

namespace tool {

namespace {

// Frames waiting in each queue take at most about this much memory (and
// hold at least one frame, at most a few).
constexpr int64_t QUEUE_BYTES = int64_t{128} << 20;
constexpr int64_t MAX_QUEUED_FRAMES = 4;

size_t QueueCapacity(const FootageInfo& info, host::Depth depth)
{
    const int64_t frame_bytes =
        std::max<int64_t>(int64_t{info.width} * info.height * host::PixelSize(depth), 1);
    return static_cast<size_t>(
        std::clamp<int64_t>(QUEUE_BYTES / frame_bytes, 1, MAX_QUEUED_FRAMES));
}

} // namespace

FramePipeline::FramePipeline(Footage& footage, const ColumnPlan& plan, int64_t start,
                             host::Depth depth, std::optional<PictureRect> crop,
                             const LightSettings& light)
    : footage_(footage), plan_(plan), start_(start), depth_(depth), converter_(crop, light),
      shrinker_(crop.has_value(), light), decoded_(QueueCapacity(footage.info(), depth)),
      layers_(QueueCapacity(footage.info(), depth))
{
    try {
        decoding_ = std::jthread([this](const std::stop_token& stop) { Decode(stop); });
        converting_ = std::jthread([this] { Convert(); });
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
    decoded_.Close();
    layers_.Close();
    if (decoding_.joinable()) {
        decoding_.join();
    }
    if (converting_.joinable()) {
        converting_.join();
    }
}

// Holds each frame back until the next one is decoded, or is known not to
// come, so that it goes out marked as the last or not.
void FramePipeline::Decode(const std::stop_token& stop)
{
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
            if (held && !decoded_.Push(std::move(*held))) {
                return;
            }
            held = std::move(next);
        }
        if (held) {
            held->last = true;
            decoded_.Push(std::move(*held));
        }
    } catch (...) {
        decoded_.Push(std::current_exception());
    }
    decoded_.Close();
}

bool FramePipeline::MoveTo(int64_t planned, const std::stop_token& stop)
{
    return plan_.at_keyframes() ? footage_.MoveToKeyframe(start_ + planned, stop)
                                : footage_.MoveTo(start_ + planned, stop);
}

void FramePipeline::Convert()
{
    try {
        while (std::optional<OrFailure<Decoded>> item = decoded_.Pop()) {
            if (auto* failure = std::get_if<std::exception_ptr>(&*item)) {
                layers_.Push(*failure);
                break;
            }
            Decoded& decoded = std::get<Decoded>(*item);
            if (plan_.at_keyframes()) {
                shrinker_.Shrink(decoded.frame);
            }
            host::World world = TakeWorld(converter_.LayerSize(decoded.frame.size));
            converter_.Write(decoded.frame, world);
            if (!layers_.Push(Layer{std::move(world), decoded.planned, decoded.last})) {
                break;
            }
        }
    } catch (...) {
        layers_.Push(std::current_exception());
    }
    layers_.Close();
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
    std::optional<OrFailure<Layer>> item = layers_.Pop();
    if (!item) {
        return std::nullopt;
    }
    if (auto* failure = std::get_if<std::exception_ptr>(&*item)) {
        std::rethrow_exception(*failure);
    }
    return std::move(std::get<Layer>(*item));
}

} // namespace tool
