/*
 * Computes each frame from its number alone, with no state carried between frames, so any frame
 * can be drawn at any time and comes out the same. LookOf turns the number into colours,
 * brightness and a disc, PixelOf evaluates that look at one pixel, and Paint writes the result at
 * the layer's depth. BuiltinFootage only keeps the current number and hands out a closure that
 * paints it later.
 */
#include "builtin_footage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tool {

namespace {

constexpr int32_t WIDTH = 320;
constexpr int32_t HEIGHT = 180;
constexpr int32_t FRAMES_PER_SHOT = 30;
constexpr int32_t FADE_IN_FRAMES = 8;
constexpr int32_t FADE_OUT_FRAMES = 16;
constexpr float DISSOLVE_START = 2.0f / 3.0f; // of a dissolving shot's length
constexpr FrameRate DEFAULT_RATE{24, 1};

struct Rgb {
    float red;
    float green;
    float blue;
};

struct Shot {
    Rgb sky;        // top of the frame
    Rgb ground;     // bottom of the frame
    Rgb highlight;  // the moving disc
    bool dissolves; // into the next shot, over its last third
};

constexpr std::array<Shot, 8> SHOTS{{
    {{0.25f, 0.05f, 0.45f}, {0.95f, 0.35f, 0.15f}, {1.00f, 0.85f, 0.30f}, true},  // dawn
    {{0.95f, 0.55f, 0.25f}, {0.85f, 0.25f, 0.10f}, {1.00f, 0.95f, 0.60f}, false}, // sunrise
    {{0.20f, 0.55f, 0.90f}, {0.02f, 0.20f, 0.45f}, {0.90f, 0.95f, 1.00f}, true},  // sea
    {{0.30f, 0.75f, 0.20f}, {0.05f, 0.45f, 0.10f}, {0.90f, 0.80f, 0.20f}, false}, // forest
    {{0.85f, 0.10f, 0.70f}, {0.20f, 0.02f, 0.35f}, {0.10f, 0.95f, 0.95f}, false}, // neon
    {{0.95f, 0.80f, 0.45f}, {0.75f, 0.45f, 0.20f}, {0.30f, 0.60f, 0.90f}, true},  // desert
    {{0.55f, 0.85f, 1.00f}, {0.20f, 0.55f, 0.85f}, {1.00f, 1.00f, 1.00f}, false}, // ice
    {{0.75f, 0.12f, 0.30f}, {0.30f, 0.03f, 0.15f}, {1.00f, 0.50f, 0.10f}, false}, // dusk
}};

// 8 shots of 30 frames make 240, which last ten seconds at the default 24 frames per second.
constexpr int64_t FRAME_COUNT = static_cast<int64_t>(SHOTS.size()) * FRAMES_PER_SHOT;

Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t};
}

Rgb Scaled(Rgb c, float factor)
{
    return {c.red * factor, c.green * factor, c.blue * factor};
}

// What one frame looks like: its colours, brightness and highlight.
struct Look {
    Shot shot;
    float brightness;
    float highlight_x; // centre, in widths
    float highlight_y; // centre, in heights
    float radius;      // in heights
};

// Fades in and out at the ends; within a shot the light swells or sinks.
float Brightness(int64_t frame, size_t shot, float t)
{
    // Frame 0 gets 1/8 of the light and frame 7 all of it. At the other end, frame 224 is the last
    // at full light and frame 239 gets 1/16, so no frame is wholly black from the fade.
    const float in = static_cast<float>(frame + 1) / FADE_IN_FRAMES;
    const float out = static_cast<float>(FRAME_COUNT - frame) / FADE_OUT_FRAMES;
    const float fade = std::clamp(std::min(in, out), 0.0f, 1.0f);
    // Even shots rise from 0.8 towards 1.0 and odd ones sink from 1.0 towards 0.8, so the light
    // runs on without a jump from one shot to the next.
    const float swell = shot % 2 == 0 ? 0.8f + 0.2f * t : 1.0f - 0.2f * t;
    return fade * swell;
}

Look LookOf(int64_t frame)
{
    // The frame must lie in 0..239, as the index is used on SHOTS unchecked. Frame 95, for
    // example, is in shot 3 with t = 5/30.
    const size_t index = static_cast<size_t>(frame / FRAMES_PER_SHOT);
    const float t = static_cast<float>(frame % FRAMES_PER_SHOT) / FRAMES_PER_SHOT;
    Shot shot = SHOTS[index];
    // Frame 20 of a shot sits exactly on the threshold and is still unmixed. Frame 21 has t = 0.7
    // and a mix of 0.1, frame 29 a mix of 0.9, and the next frame is the new shot itself.
    if (shot.dissolves && index + 1 < SHOTS.size() && t > DISSOLVE_START) {
        const Shot& next = SHOTS[index + 1];
        const float mix = (t - DISSOLVE_START) / (1.0f - DISSOLVE_START);
        shot = {Mix(shot.sky, next.sky, mix), Mix(shot.ground, next.ground, mix),
                Mix(shot.highlight, next.highlight, mix), true};
    }
    // A different phase for each shot varies the disc's height and the pulse of its radius, which
    // stays between 0.10 and 0.26.
    const float phase = static_cast<float>(index) * 0.9f;
    return {shot, Brightness(frame, index, t), 0.15f + 0.7f * t, 0.35f + 0.15f * std::sin(phase),
            0.18f + 0.08f * std::sin(6.2832f * t + phase)};
}

Rgb PixelOf(const Look& look, int32_t x, int32_t y)
{
    const float v = static_cast<float>(y) / (HEIGHT - 1);
    // Squaring v keeps the sky colour dominant: halfway down, only a quarter of the ground colour
    // is mixed in.
    Rgb c = Mix(look.shot.sky, look.shot.ground, v * v);
    // Both distances are measured in frame heights, so the disc is round and not stretched to
    // 16:9. A centre at 0.15 widths is pixel 48, and 48 / 180 equals 0.15 * 320 / 180.
    const float dx = static_cast<float>(x) / HEIGHT - look.highlight_x * WIDTH / HEIGHT;
    const float dy = v - look.highlight_y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The disc fades in from its rim over 1/40 of the height, about 4.5 rows, which smooths the
    // edge.
    const float edge = std::clamp((look.radius - distance) * 40.0f, 0.0f, 1.0f);
    c = Mix(c, look.shot.highlight, edge);
    return Scaled(c, look.brightness);
}

uint8_t Channel8(float value)
{
    // Clamping comes before the conversion, as a value out of range would wrap in the narrow
    // integer.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * float{PF_MAX_CHAN8}));
}

uint16_t Channel16(float value)
{
    return static_cast<uint16_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * float{PF_MAX_CHAN16}));
}

// Draws frame `index` into `layer`, at the layer's depth.
void Paint(int64_t index, host::World& layer)
{
    const Look look = LookOf(index);
    for (int32_t y = 0; y < HEIGHT; ++y) {
        for (int32_t x = 0; x < WIDTH; ++x) {
            const Rgb c = PixelOf(look, x, y);
            if (layer.depth() == host::Depth::Eight) {
                layer.SetPixel8(
                    x, y,
                    PF_Pixel{PF_MAX_CHAN8, Channel8(c.red), Channel8(c.green), Channel8(c.blue)});
            } else {
                layer.SetPixel16(x, y,
                                 PF_Pixel16{PF_MAX_CHAN16, Channel16(c.red), Channel16(c.green),
                                            Channel16(c.blue)});
            }
        }
    }
}

} // namespace

BuiltinFootage::BuiltinFootage(std::optional<FrameRate> rate)
{
    info_.name = "built-in footage";
    info_.format = "generated in code";
    info_.width = WIDTH;
    info_.height = HEIGHT;
    info_.rate = rate.value_or(DEFAULT_RATE);
    info_.frame_count = FRAME_COUNT;
}

int64_t BuiltinFootage::CountFrames(const std::function<void(int64_t)>& /*progress*/)
{
    return FRAME_COUNT;
}

bool BuiltinFootage::MoveTo(int64_t index, const std::stop_token& stop)
{
    // A refused move leaves the current frame as it was.
    if (index >= FRAME_COUNT || stop.stop_requested()) {
        return false;
    }
    frame_ = index;
    return true;
}

int64_t BuiltinFootage::FramesSeen() const
{
    return FRAME_COUNT;
}

DecodedFrame BuiltinFootage::TakeCurrent()
{
    // The number is copied into the closure, so a later MoveTo does not change what this frame
    // paints. MoveTo must have succeeded once before, as frame_ starts at -1.
    const int64_t index = frame_;
    return {index, {WIDTH, HEIGHT}, nullptr, [index](host::World& layer) { Paint(index, layer); }};
}

} // namespace tool
