// What `chromastrander render` is asked to do, as it was asked: what the
// render then does with the footage (its frames, crop and columns) is
// decided once it is open, in its plan (render_plan.h).
#pragma once

#include "crop_rect.h"
#include "frame_position.h"
#include "frame_rate.h"
#include "frame_size.h"
#include "light_settings.h"
#include "plugin_ids.h"
#include "world.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace tool {

// The "Mode" popup's values.
enum class PaletteMode : int32_t { Color = MODE_COLOR, Luminance = MODE_LUMINANCE };

// --crop auto: the picture within black bars, wherever the footage shows it.
struct AutoCrop {};

// --crop: none (each frame lent whole), auto, or a rectangle of the picture
// as shown.
using CropAsked = std::variant<std::monostate, AutoCrop, CropRect>;

struct RenderOptions {
    std::string footage; // empty: the built-in footage
    std::filesystem::path output;
    PaletteMode mode = PaletteMode::Color;
    host::Depth depth = host::Depth::Eight;
    std::optional<FrameSize> size; // default: one column per frame
    std::optional<FrameRate> rate; // default: the footage's own, 24 for image sequences
    // --start and --end, frame numbers or times; --frames: at most this
    // many frames rendered, from --start on.
    std::optional<FramePosition> start;
    std::optional<FramePosition> end;
    std::optional<int64_t> frames;
    std::optional<int64_t> columns;  // spread over the footage; default: one per frame
    bool keyframes = false;          // with columns: each lent the keyframe at or before its frame
    std::optional<int64_t> flush_at; // "Flush Buffer" pressed just before this frame
    std::optional<std::filesystem::path> colors; // CSV of the palette's columns
    std::optional<std::filesystem::path> report; // HTML page of the palette
    std::optional<std::filesystem::path> plugin; // default: the module beside the tool
    bool verbose = false;
    CropAsked crop;
    LightSettings light; // --hdr and --linear
};

} // namespace tool
